/*
 * Converts numbers and dates the way the classic runtime did. Val reads the leading number of a
 * text itself, and passes "&H"/"&O" digits to radixValue. CLng and CInt share one rounding
 * template, and numeroDaTesto hands its text to db::conv::parseNumber. formatNumber splits its
 * pattern into prefix, placeholders and suffix, then rounds on a string of 15 significant digits
 * rather than on the double. The functions share no state, so they can be called in any order.
 */
#include "core/VbConv.h"

#include "platform/db/Conversione.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace core {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Reads digits until the first one outside the radix. The result is a signed 16-bit value when it
// fits in four hex or six octal digits, otherwise a signed 32-bit value. For example, "FFFF" gives
// -1, and "10000" gives 65536.
double radixValue(QStringView digits, int radix) {
    quint64 v = 0;
    int n = 0;
    for (QChar c : digits) {
        // A character below 'A' that is not a digit gives a negative d, which ends the loop.
        const int d = c.isDigit() ? c.digitValue() : (c.toUpper().unicode() - u'A' + 10);
        if (d < 0 || d >= radix)
            break;
        v = v * quint64(radix) + quint64(d);
        ++n;
        // Stopping once past 32 bits keeps v far from quint64 overflow; the mask below then keeps
        // the low 32 bits, so "100000000" in hex gives 0.
        if (v > 0xFFFFFFFFull)
            break;
    }
    // Hex and octal literals are 16-bit up to 0xFFFF, 32-bit up to 0xFFFFFFFF, signed.
    if (v <= 0xFFFF && (radix == 16 ? n <= 4 : n <= 6))
        return v > 0x7FFF ? double(qint64(v) - 0x10000) : double(v);
    v &= 0xFFFFFFFFull;
    return v > 0x7FFFFFFF ? double(qint64(v) - 0x100000000ll) : double(v);
}

template <typename T> T roundHalfEven(double value, bool* ok) {
    // In the default rounding mode, nearbyint rounds halves to the even neighbour. Infinities fail
    // the range test as NaN does.
    const double r = std::nearbyint(value);
    const bool inRange = !std::isnan(value) && r >= double(std::numeric_limits<T>::min()) &&
                         r <= double(std::numeric_limits<T>::max());
    if (ok)
        *ok = inRange;
    return inRange ? T(r) : T(0);
}

// Adds one unit in the last place of a string of decimal digits.
void incrementDigits(QString& digits) {
    // The carry runs leftward, so "199" becomes "200", and an all-nine string grows: "99" becomes
    // "100".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return;
        }
    }
    digits.prepend(u'1');
}

bool isPlaceholder(QChar c) {
    return c == u'#' || c == u'0' || c == u'.' || c == u',';
}

} // namespace

double Val(QStringView text) {
    QString clean;
    clean.reserve(text.size());
    for (QChar c : text) {
        if (!isBlank(c))
            clean.append(c);
    }
    if (clean.startsWith(u'&') && clean.size() > 1) {
        const QChar kind = clean.at(1).toUpper();
        if (kind == u'H')
            return radixValue(QStringView(clean).mid(2), 16);
        if (kind == u'O')
            return radixValue(QStringView(clean).mid(2), 8);
        // A '&' followed by anything other than H or O reads the rest as octal, so "&17" gives 15.
        return radixValue(QStringView(clean).mid(1), 8);
    }
    QString number;
    qsizetype i = 0;
    if (i < clean.size() && (clean[i] == u'-' || clean[i] == u'+'))
        number.append(clean[i++]);
    bool digits = false;
    while (i < clean.size() && clean[i].isDigit() && clean[i].unicode() < 128) {
        number.append(clean[i++]);
        digits = true;
    }
    if (i < clean.size() && clean[i] == u'.') {
        number.append(clean[i++]);
        while (i < clean.size() && clean[i].isDigit() && clean[i].unicode() < 128) {
            number.append(clean[i++]);
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    if (i < clean.size()) {
        const QChar e = clean[i].toUpper();
        if (e == u'E' || e == u'D') {
            qsizetype j = i + 1;
            QString exponent = QStringLiteral("e");
            if (j < clean.size() && (clean[j] == u'-' || clean[j] == u'+'))
                exponent.append(clean[j++]);
            bool expDigits = false;
            while (j < clean.size() && clean[j].isDigit() && clean[j].unicode() < 128) {
                exponent.append(clean[j++]);
                expDigits = true;
            }
            if (expDigits)
                number.append(exponent);
        }
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

qint32 CLng(double value, bool* ok) {
    return roundHalfEven<qint32>(value, ok);
}

qint16 CInt(double value, bool* ok) {
    return roundHalfEven<qint16>(value, ok);
}

std::optional<double> numeroDaTesto(QStringView text) {
    return db::conv::parseNumber(text);
}

QString formatNumber(double value, QStringView pattern) {
    if (!std::isfinite(value))
        return {};
    qsizetype first = 0;
    while (first < pattern.size() && !isPlaceholder(pattern[first]))
        ++first;
    qsizetype last = pattern.size();
    while (last > first && !isPlaceholder(pattern[last - 1]))
        --last;
    const QStringView prefix = pattern.first(first);
    const QStringView suffix = pattern.mid(last);
    const QStringView body = pattern.mid(first, last - first);

    const qsizetype point = body.indexOf(u'.');
    QStringView intPat = point < 0 ? body : body.first(point);
    const QStringView decPat = point < 0 ? QStringView() : body.mid(point + 1);

    double scaled = std::fabs(value);
    // Each trailing comma divides by 1000, so "#,," shows millions.
    while (intPat.endsWith(u',')) { // "#," shows thousands
        scaled /= 1000.0;
        intPat.chop(1);
    }
    const bool grouping = intPat.contains(u',');
    int minInt = 0;
    bool zeroSeen = false;
    // Only placeholders from the first '0' on are required digits: "##0" needs one digit, and
    // "#0#" needs two.
    for (QChar c : intPat) {
        zeroSeen = zeroSeen || c == u'0';
        if (zeroSeen && (c == u'0' || c == u'#'))
            ++minInt;
    }
    int maxDec = 0;
    int minDec = 0;
    // Every decimal placeholder counts toward maxDec, but minDec stops at the last '0'. ".0#"
    // therefore shows one or two decimals.
    for (QChar c : decPat) {
        if (c == u'0' || c == u'#')
            ++maxDec;
        if (c == u'0')
            minDec = maxDec;
    }

    // The value's 15 significant digits, as the runtime's own conversion gives them.
    QString intDigits;
    QString frac;
    if (scaled != 0.0) {
        // For 1234.5 this gives "1.23450000000000e+03". That makes digits "123450000000000" and
        // intLen 4, splitting into "1234" and "50000000000".
        const QString e = QString::number(scaled, 'e', 14); // d.dddddddddddddde+XX
        const qsizetype ePos = e.indexOf(u'e');
        const QString digits = e.left(1) + e.mid(2, ePos - 2);
        const int intLen = e.mid(ePos + 1).toInt() + 1;
        if (intLen <= 0) {
            frac = QString(-intLen, u'0') + digits;
        } else if (intLen >= digits.size()) {
            intDigits = digits + QString(intLen - digits.size(), u'0');
        } else {
            intDigits = digits.left(intLen);
            frac = digits.mid(intLen);
        }
    }
    // Rounding uses the magnitude, so halves go away from zero, and a carry can lengthen the
    // integer part. For example, 9.96 with ".0" carries "99" into "100", giving "10" and "0".
    if (frac.size() > maxDec) {
        const bool up = frac[maxDec] >= u'5';
        frac.truncate(maxDec);
        if (up) {
            QString all = intDigits + frac;
            const qsizetype before = all.size();
            incrementDigits(all);
            const qsizetype intSize = intDigits.size() + (all.size() - before);
            intDigits = all.left(intSize);
            frac = all.mid(intSize);
        }
    }
    while (frac.size() < maxDec)
        frac.append(u'0');
    while (frac.size() > minDec && frac.endsWith(u'0'))
        frac.chop(1);
    qsizetype lead = 0;
    while (lead < intDigits.size() && intDigits[lead] == u'0')
        ++lead;
    intDigits.remove(0, lead);
    // A value that rounds to all zeros loses its minus sign: -0.001 with "0.00" shows "0,00".
    bool allZero = intDigits.isEmpty();
    for (QChar c : frac)
        allZero = allZero && c == u'0';
    while (intDigits.size() < minInt)
        intDigits.prepend(u'0');
    if (grouping) {
        // An Italian '.' is inserted every three digits, counted from the right.
        for (qsizetype pos = intDigits.size() - 3; pos > 0; pos -= 3)
            intDigits.insert(pos, u'.');
    }
    QString out;
    if (value < 0 && !allZero)
        out.append(u'-');
    out.append(prefix);
    out.append(intDigits);
    if (point >= 0) {
        out.append(u',');
        out.append(frac);
    }
    out.append(suffix);
    return out;
}

QString formatDate(QDate date, QStringView pattern) {
    if (!date.isValid())
        return {};
    QString out;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i].toLower();
        if (c != u'd' && c != u'm' && c != u'y') {
            out.append(pattern[i++]);
            continue;
        }
        // A run is consumed greedily. "yyyyyy" gives yyyy followed by yy, "ddd" gives dd followed
        // by d, and a lone "y" gives the day of the year.
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == c)
            ++run;
        i += run;
        while (run > 0) {
            if (c == u'y') {
                if (run >= 4) {
                    out.append(QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')));
                    run -= 4;
                } else if (run >= 2) {
                    out.append(QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0')));
                    run -= 2;
                } else {
                    out.append(QString::number(date.dayOfYear()));
                    run -= 1;
                }
            } else {
                const int v = c == u'd' ? date.day() : date.month();
                if (run >= 2) {
                    out.append(QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')));
                    run -= 2;
                } else {
                    out.append(QString::number(v));
                    run -= 1;
                }
            }
        }
    }
    return out;
}

} // namespace core
