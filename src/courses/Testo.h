#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace ui {
class PictureButton;
class TextArea;
class Ui;
} // namespace ui

namespace courses {

// What the opener hands to the text window and gets back: the text and the caret, the title,
// the limit in lines of 70 characters, and the mode "READWRITE" or "READ".
struct PopupTesto {
    QString testo;
    int inizioSel = 0;
    QString titolo;
    int maxRighe = 0;
    QString modo;
};

// "Testo Descrittivo": a long text in a larger box. "Conferma" puts the text back into the
// hand-over with the caret at 0; "Annulla" / "Esci" leave it untouched.
class Testo final : public QDialog {
    Q_OBJECT
public:
    // Characters in a line; the limit is at most 468 lines (32,760 characters).
    static constexpr int CaratteriRiga = 70;
    static constexpr int MaxRighe = 468;

    Testo(ui::Ui& ui, PopupTesto& popup, QWidget* parent = nullptr);

    // The most characters the box takes for the given lines.
    static int limite(int maxRighe);

private:
    void cmdConfTesto_Click();

    ui::Ui& m_ui;
    PopupTesto& m_popup;
    ui::TextArea* m_txtTesto = nullptr;
    QLabel* m_lblTesto = nullptr;
    QLabel* m_lblMaxRighe = nullptr;
    QLabel* m_lblNonModif = nullptr;
    ui::PictureButton* m_cmdConfTesto = nullptr;
    ui::PictureButton* m_cmAnnTesto = nullptr;
};

// Edits a box's text in the text window; in "READWRITE" mode the edited text and caret come
// back into the box, otherwise the box is left as it was.
void ApriTesto(ui::Ui& ui, QLineEdit* box, const QString& titolo, int maxRighe,
               const QString& modo = QStringLiteral("READWRITE"), QWidget* parent = nullptr);

} // namespace courses
