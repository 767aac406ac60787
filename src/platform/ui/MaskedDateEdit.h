#pragma once

#include <QDate>
#include <QLineEdit>
#include <QString>

namespace ui {

// A date box with the mask "##/##/####" (day, month, year; '_' marks an empty place).
// It may stay empty. date() is a null QDate unless the box holds a complete, real date.
class MaskedDateEdit final : public QLineEdit {
    Q_OBJECT
public:
    // The mask as the program writes it, and the box's text when empty.
    static inline const QString Mask = QStringLiteral("##/##/####");
    static inline const QString EmptyText = QStringLiteral("__/__/____");

    explicit MaskedDateEdit(QWidget* parent = nullptr);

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
};

} // namespace ui
