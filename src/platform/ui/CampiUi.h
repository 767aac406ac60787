#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace ui {

class Ui;

// False, with the message (titled "Verifica dati") and the focus on the control, when the
// control's text is empty; a text of blanks counts as filled.
bool VerificaCampoVuoto(Ui& ui, QWidget* control, const QString& messaggio);

// Puts a reformatted text into a box with the caret at the given place (clamped to the
// text), without a change signal when the text is the same.
void impostaTestoFormattato(QLineEdit* box, const QString& testo, int cursore);

} // namespace ui
