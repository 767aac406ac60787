#include "MaskedDateEdit.h"

#include "platform/db/Conversione.h"

using namespace Qt::StringLiterals;

namespace ui {

namespace {
// '0': a digit may stand here (so the box may stay empty); '_' shows an empty place.
const QString QtMask = u"00/00/0000;_"_s;

QString digitsOf(const QString& text) {
    QString d;
    for (const QChar c : text)
        if (c.isDigit() && c.unicode() < 128)
            d += c;
    return d;
}
} // namespace

MaskedDateEdit::MaskedDateEdit(QWidget* parent)
    : QLineEdit(parent) {
    setInputMask(QtMask);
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
