#pragma once

#include <QDate>
#include <QLineEdit>
#include <QString>

namespace ui {

class Ui;

// True when a date text as the mask shows it is empty (no digit) or a complete, real date:
// "31/02/2026" and "12/03/20__" are not.
bool dataAccettabile(const QString& maskedText);

// A date box with the mask "##/##/####" (day, month, year; '_' marks an empty place).
// It may stay empty. date() is a null QDate unless the box holds a complete, real date.
class MaskedDateEdit final : public QLineEdit {
    Q_OBJECT
public:
    // The mask as the program writes it, and the box's text when empty.
    static inline const QString Mask = QStringLiteral("##/##/####");
    static inline const QString EmptyText = QStringLiteral("__/__/____");

    // With a Ui, a date that does not exist or is partly typed is refused when the user leaves
    // the box (Tab, a click elsewhere in the window): a message, and the focus comes back.
    explicit MaskedDateEdit(QWidget* parent = nullptr, Ui* ui = nullptr);

    // Leaving the box for this control does not refuse the date: a command that leaves the
    // window or clears the dates ("Esci", a NO answer) must work whatever the box holds.
    static void senzaVerifica(QWidget* control);

    QDate date() const;
    // A null or invalid date empties the box.
    void setDate(const QDate& date);

    // The text as shown under the mask, placeholders included ("__/__/____" when empty).
    QString maskedText() const;
    // Puts a stored text into the box: the mask is taken off, the text set, the mask put back;
    // characters that do not fit the mask are dropped.
    void setMaskedText(const QString& text);

    // No digit typed.
    bool isEmpty() const;
    // Every place of the mask filled.
    bool isComplete() const;
    void clearDate();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void verificaUscita();

    Ui* m_ui;
};

} // namespace ui
