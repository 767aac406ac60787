/*
 * Two helpers for a single input control. VerificaCampoVuoto reads the text of any kind of
 * control, and when that text is empty it shows an error box and moves the focus to the control.
 * impostaTestoFormattato writes a reformatted text back into a line edit and places the caret.
 */
#include "platform/ui/CampiUi.h"

#include "platform/ui/Ui.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ui {

namespace {

QString testoControllo(QWidget* control) {
    if (auto* le = qobject_cast<QLineEdit*>(control))
        return le->text();
    if (auto* pe = qobject_cast<QPlainTextEdit*>(control))
        return pe->toPlainText();
    if (auto* te = qobject_cast<QTextEdit*>(control))
        return te->toPlainText();
    if (auto* cb = qobject_cast<QComboBox*>(control))
        return cb->currentText();
    // Any other widget is read through its dynamic "text" property. A widget without that property
    // yields an empty string, so it counts as empty.
    return control->property("text").toString();
}

} // namespace

bool VerificaCampoVuoto(Ui& ui, QWidget* control, const QString& messaggio) {
    if (!testoControllo(control).isEmpty())
        return true;
    ui.msgBox(messaggio, Buttons::Ok, Icon::Critical, u"Verifica dati"_s);
    control->setFocus();
    return false;
}

void impostaTestoFormattato(QLineEdit* box, const QString& testo, int cursore) {
    // setText also resets the caret, so the caret is placed afterwards. A target past the end is
    // clamped: a caret of 9 with a 5-character text lands at 5.
    if (testo != box->text())
        box->setText(testo);
    box->setCursorPosition(std::clamp<int>(cursore, 0, int(testo.size())));
}

} // namespace ui
