#include "MaskedDateEdit.h"

#include "platform/db/Conversione.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace ui {

namespace {
// '0': a digit may stand here (so the box may stay empty); '_' shows an empty place.
const QString QtMask = u"00/00/0000;_"_s;
const char* const SenzaVerifica = "qdSenzaVerificaData";

QString digitsOf(const QString& text) {
    QString d;
    for (const QChar c : text)
        if (c.isDigit() && c.unicode() < 128)
            d += c;
    return d;
}
} // namespace

bool dataAccettabile(const QString& maskedText) {
    const QString d = digitsOf(maskedText);
    if (d.isEmpty())
        return true;
    return d.size() == 8 && db::conv::parseDate(maskedText).isValid();
}

MaskedDateEdit::MaskedDateEdit(QWidget* parent, Ui* ui)
    : QLineEdit(parent)
    , m_ui(ui) {
    setInputMask(QtMask);
}

void MaskedDateEdit::senzaVerifica(QWidget* control) {
    control->setProperty(SenzaVerifica, true);
}

void MaskedDateEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        break;
    default:
        return; // the window lost the activation, a menu opened, the program moved the focus
    }
    if (m_ui == nullptr || isReadOnly() || !isEnabled() || dataAccettabile(displayText()))
        return;
    const QWidget* verso = QApplication::focusWidget();
    if (verso != nullptr && (verso->window() != window() || verso->property(SenzaVerifica).toBool()))
        return;
    // After the event that moved the focus: a box shown inside the focus change would cut it in two.
    QTimer::singleShot(0, this, [self = QPointer(this)] {
        if (self)
            self->verificaUscita();
    });
}

void MaskedDateEdit::verificaUscita() {
    if (hasFocus() || !isVisible() || isReadOnly() || !isEnabled() || dataAccettabile(displayText()))
        return;
    const QWidget* ora = QApplication::focusWidget();
    if (ora != nullptr && (ora->window() != window() || ora->property(SenzaVerifica).toBool()))
        return;
    m_ui->msgBox(u"La data indicata non esiste o non è completa.\r\nScriverla come gg/mm/aaaa "
                 u"(ad esempio 28/02/2026) oppure cancellarla del tutto."_s,
                 Buttons::Ok, Icon::Exclamation, u"Data non valida"_s);
    // Taking the focus back also releases a button pressed by the click that left the box.
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

QDate MaskedDateEdit::date() const {
    if (!isComplete())
        return {};
    return db::conv::parseDate(maskedText());
}

void MaskedDateEdit::setDate(const QDate& date) {
    if (!date.isValid()) {
        clearDate();
        return;
    }
    setText(date.toString(u"dd/MM/yyyy"_s));
}

QString MaskedDateEdit::maskedText() const {
    return displayText();
}

void MaskedDateEdit::setMaskedText(const QString& text) {
    setInputMask(QString());
    setText(text);
    setInputMask(QtMask);
}

bool MaskedDateEdit::isEmpty() const {
    return digitsOf(displayText()).isEmpty();
}

bool MaskedDateEdit::isComplete() const {
    return digitsOf(displayText()).size() == 8;
}

void MaskedDateEdit::clearDate() {
    setInputMask(QString());
    clear();
    setInputMask(QtMask);
}

} // namespace ui
