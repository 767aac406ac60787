#include "platform/db/Conversione.h"

#include <QString>
#include <cmath>

namespace db::conv {

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Digits from *i on; returns how many were read.
int digits(QStringView t, qsizetype* i) {
    const qsizetype start = *i;
    while (*i < t.size() && isDigit(t[*i]))
        ++*i;
    return int(*i - start);
}

// The Italian form, rewritten in the C form for the final conversion.
std::optional<QString> italian(QStringView t) {
    qsizetype i = 0;
    QString c;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        c += t[i++];
    const qsizetype intStart = i;
    const int first = digits(t, &i);
    if (first == 0)
        return std::nullopt;
    // The integer digits are copied as they are and the group dots below are dropped, so
    // "1.234.567" becomes "1234567".
    c += t.mid(intStart, i - intStart);
    if (i < t.size() && t[i] == u'.') {
        // Groups of three: the first 1-3 digits, not a leading zero.
        if (first > 3 || t[intStart] == u'0')
            return std::nullopt;
        while (i < t.size() && t[i] == u'.') {
            ++i;
            const qsizetype g = i;
            // Each group must be exactly three digits, so "1.23" fails here and is then read by
            // cForm as 1.23.
            if (digits(t, &i) != 3)
                return std::nullopt;
            c += t.mid(g, 3);
        }
    }
    if (i < t.size() && t[i] == u',') {
        ++i;
        const qsizetype f = i;
        if (digits(t, &i) == 0)
            return std::nullopt;
        c += u'.';
        c += t.mid(f, i - f);
    }
    if (i != t.size())
        return std::nullopt;
    return c;
}

// Accepts a sign, digits, an optional dot fraction and an exponent; either side of the dot may be
// empty but not both, so ".5" and "5." pass while "." and "e3" fail.
bool cForm(QStringView t) {
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    const int whole = digits(t, &i);
    int fraction = 0;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        fraction = digits(t, &i);
    }
    if (whole == 0 && fraction == 0)
        return false;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        if (digits(t, &i) == 0)
            return false;
    }
    return i == t.size();
}

// Reads a number of 1..maxLen digits at *i.
bool number(QStringView t, qsizetype* i, int minLen, int maxLen, int* out) {
    const qsizetype start = *i;
    const int n = digits(t, i);
    // A run longer than maxLen is rejected whole rather than split, so "2024" read with maxLen 2
    // fails instead of yielding 20.
    if (n < minLen || n > maxLen)
        return false;
    *out = t.mid(start, n).toInt();
    return true;
}

// " H:mm[:ss]" or "THH:mm[:ss]" at *i, up to the end.
bool timePart(QStringView t, qsizetype i, bool allowT, QTime* out) {
    // Nothing after the date means midnight.
    if (i == t.size()) {
        *out = QTime(0, 0);
        return true;
    }
    if (!(t[i] == u' ' || (allowT && t[i] == u'T')))
        return false;
    while (i < t.size() && t[i] == u' ')
        ++i;
    if (i < t.size() && t[i] == u'T')
        ++i;
    int h = 0, m = 0, s = 0;
    if (!number(t, &i, 1, 2, &h) || i >= t.size() || t[i] != u':')
        return false;
    ++i;
    if (!number(t, &i, 2, 2, &m))
        return false;
    if (i < t.size() && t[i] == u':') {
        ++i;
        if (!number(t, &i, 2, 2, &s))
            return false;
    }
    if (i != t.size())
        return false;
    *out = QTime(h, m, s);
    // QTime rejects out-of-range parts, so "25:00" or "10:61" make the whole date fail.
    return out->isValid();
}

// A day and a time of day; both invalid when the text is no date.
struct Parts {
    QDate date;
    QTime time;
    bool isValid() const { return date.isValid() && time.isValid(); }
};

Parts make(int y, int mo, int d, const QTime& time) {
    const QDate date(y, mo, d);
    if (!date.isValid() || !time.isValid())
        return {};
    return {date, time};
}

Parts italianDate(QStringView t) {
    qsizetype i = 0;
    int d = 0, m = 0, y = 0;
    if (!number(t, &i, 1, 2, &d) || i >= t.size())
        return {};
    const QChar sep = t[i];
    if (sep != u'/' && sep != u'-' && sep != u'.')
        return {};
    ++i;
    if (!number(t, &i, 1, 2, &m) || i >= t.size() || t[i] != sep)
        return {};
    ++i;
    const qsizetype yStart = i;
    // Only two- or four-digit years are accepted; three digits are refused.
    if (!number(t, &i, 2, 4, &y) || i - yStart == 3)
        return {};
    if (i - yStart == 2)
        y += y >= 30 ? 1900 : 2000;
    QTime time;
    if (!timePart(t, i, false, &time))
        return {};
    return make(y, m, d, time);
}

Parts isoDate(QStringView t) {
    qsizetype i = 0;
    int d = 0, m = 0, y = 0;
    // Exactly four year digits are required, so "20240131" fails here with its eight-digit run and
    // is left to compactDate.
    if (!number(t, &i, 4, 4, &y))
        return {};
    if (i < t.size() && t[i] == u'-') {
        ++i;
        if (!number(t, &i, 2, 2, &m) || i >= t.size() || t[i] != u'-')
            return {};
        ++i;
        if (!number(t, &i, 2, 2, &d))
            return {};
        QTime time;
        if (!timePart(t, i, true, &time))
            return {};
        return make(y, m, d, time);
    }
    return {};
}

Parts compactDate(QStringView t) {
    if (t.size() != 8)
        return {};
    for (QChar c : t)
        if (!isDigit(c))
            return {};
    // Fixed slices yyyyMMdd, always at midnight; an impossible day such as "20240231" is rejected
    // by make.
    return make(t.mid(0, 4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt(), QTime(0, 0));
}

} // namespace

std::optional<double> parseNumber(QStringView text) {
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Plain whole numbers, the most common by far, without building a text: up to 15 digits
    // every one is exact in a double, so the result is the one of the full conversion.
    {
        // Only an optional sign and at most fifteen digits take this path. A sixteenth digit stops
        // the loop and sends the text to the full conversion, as do "1.234" and a lone "-".
        qsizetype i = t[0] == u'+' || t[0] == u'-' ? 1 : 0;
        const qsizetype start = i;
        qint64 whole = 0;
        while (i < t.size() && i - start < 16 && isDigit(t[i]))
            whole = whole * 10 + (t[i++].unicode() - u'0');
        if (i == t.size() && i > start && i - start <= 15)
            return t[0] == u'-' ? -double(whole) : double(whole);
    }
    bool ok = false;
    double d = 0;
    // Italian is tried first, so "1.234" is 1234; cForm only sees texts that italian rejects.
    if (const std::optional<QString> c = italian(t))
        d = c->toDouble(&ok);
    else if (cForm(t))
        d = t.toString().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

bool parseDateParts(QStringView text, QDate* date, QTime* time) {
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return false;
    // The order matters: "2024-01-31" fails italianDate because its first run has four digits, and
    // only then reaches isoDate.
    Parts d = italianDate(t);
    if (!d.isValid())
        d = isoDate(t);
    if (!d.isValid())
        d = compactDate(t);
    if (!d.isValid())
        return false;
    *date = d.date;
    *time = d.time;
    return true;
}

QDateTime parseDateTime(QStringView text) {
    QDate date;
    QTime time;
    if (!parseDateParts(text, &date, &time))
        return {};
    return QDateTime(date, time);
}

} // namespace db::conv
