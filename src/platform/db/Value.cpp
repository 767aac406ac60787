/*
 * Implements Value's conversions: from QVariant, to bool, integer, double, text and dates, to the
 * bound SQL form and to QVariant, plus equality. A date is held as a Stamp, Julian day times
 * 86,400,000 plus milliseconds of the day, and qint64's minimum marks an invalid date. The Stamp
 * methods split the count back into day and time without a time zone. Texts are parsed through
 * db::conv, and toSql gives the ISO text and -1/0 booleans that bindValue sends to SQLite.
 */
#include "platform/db/Value.h"

#include "platform/db/Conversione.h"

#include <cmath>

namespace db {

namespace {

// Leaves *out untouched when the text is not a number.
bool parseNumber(const QString& text, double* out) {
    const std::optional<double> d = conv::parseNumber(text);
    if (d)
        *out = *d;
    return d.has_value();
}

} // namespace

QDateTime Value::Stamp::toDateTime() const {
    if (ms == std::numeric_limits<qint64>::min())
        return {};
    return QDateTime(date(), time());
}

// Day and time straight from the stamp: a QDateTime would consult the time zone every time.
QDate Value::Stamp::date() const {
    if (ms == std::numeric_limits<qint64>::min())
        return {};
    // Example: a stamp of J * 86,400,000 + 3,600,000 gives Julian day J here and 01:00:00 in
    // time().
    return QDate::fromJulianDay(ms / 86400000LL);
}

QTime Value::Stamp::time() const {
    if (ms == std::numeric_limits<qint64>::min())
        return {};
    return QTime::fromMSecsSinceStartOfDay(int(ms % 86400000LL));
}

// An invalid or null variant gives Null, and every integer type widens to qint64. An unlisted type
// gives back a wrapped Value as it is; any other type is converted through its text.
Value Value::fromVariant(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QString:
        return Value(v.toString());
    case QMetaType::Bool:
        return Value(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return Value(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(v.toDouble());
    case QMetaType::QDate:
        return Value(v.toDate());
    case QMetaType::QDateTime:
        return Value(v.toDateTime());
    default:
        if (v.typeId() == qMetaTypeId<Value>())
            return v.value<Value>();
        return Value(v.toString());
    }
}

bool Value::toBool() const {
    switch (type()) {
    case Type::Null:
        return false;
    case Type::Bool:
        return std::get<bool>(m_v);
    case Type::Int:
        return std::get<qint64>(m_v) != 0;
    case Type::Double:
        return std::get<double>(m_v) != 0.0;
    case Type::Text: {
        // "true" or "vero", in any case and with surrounding spaces trimmed, is true. Otherwise
        // only a parsable nonzero number is, so "False" gives false because it does not parse.
        const QString t = std::get<QString>(m_v).trimmed();
        if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t.compare(u"vero", Qt::CaseInsensitive) == 0)
            return true;
        double d = 0;
        return parseNumber(t, &d) && d != 0.0;
    }
    case Type::Date:
        // A date is true only when it is valid.
        return std::get<Stamp>(m_v).ms != std::numeric_limits<qint64>::min();
    }
    return false;
}

qint64 Value::toInt() const {
    switch (type()) {
    case Type::Null:
        return 0;
    case Type::Bool:
        return std::get<bool>(m_v) ? -1 : 0;
    case Type::Int:
        return std::get<qint64>(m_v);
    default: {
        const double d = toDouble();
        // Round half to even, as the original's integer conversion did.
        return qint64(std::nearbyint(d));
    }
    }
}

double Value::toDouble() const {
    switch (type()) {
    case Type::Null:
        return 0.0;
    case Type::Bool:
        return std::get<bool>(m_v) ? -1.0 : 0.0;
    case Type::Int:
        return double(std::get<qint64>(m_v));
    case Type::Double:
        return std::get<double>(m_v);
    case Type::Text: {
        double d = 0;
        return parseNumber(std::get<QString>(m_v), &d) ? d : 0.0;
    }
    case Type::Date:
        return 0.0;
    }
    return 0.0;
}

QString Value::toString() const {
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Bool:
        return std::get<bool>(m_v) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Int:
        return QString::number(std::get<qint64>(m_v));
    case Type::Double: {
        const double d = std::get<double>(m_v);
        // Up to 15 significant digits, so 0.1 prints as "0.1" rather than its full binary
        // expansion.
        return QString::number(d, 'g', 15);
    }
    case Type::Text:
        return std::get<QString>(m_v);
    case Type::Date: {
        const Stamp& st = std::get<Stamp>(m_v);
        if (!st.date().isValid())
            return {};
        const QString day = st.date().toString(QStringLiteral("dd/MM/yyyy"));
        // The time part is shown only when it is not midnight; an invalid date gives the null
        // text.
        if (st.time() == QTime(0, 0))
            return day;
        return day + u' ' + st.time().toString(QStringLiteral("HH:mm:ss"));
    }
    }
    return {};
}

QDateTime Value::toDateTime() const {
    switch (type()) {
    case Type::Date:
        return std::get<Stamp>(m_v).toDateTime();
    case Type::Text:
        return conv::parseDateTime(std::get<QString>(m_v));
    default:
        return {};
    }
}

QDate Value::toDate() const {
    switch (type()) {
    case Type::Date:
        return std::get<Stamp>(m_v).date();
    case Type::Text: {
        QDate date;
        QTime time;
        return conv::parseDateParts(std::get<QString>(m_v), &date, &time) ? date : QDate();
    }
    default:
        return {};
    }
}

QVariant Value::toSql() const {
    switch (type()) {
    case Type::Null:
        return QVariant();
    case Type::Bool:
        return QVariant(qint64(std::get<bool>(m_v) ? -1 : 0));
    case Type::Int:
        return QVariant(std::get<qint64>(m_v));
    case Type::Double:
        return QVariant(std::get<double>(m_v));
    case Type::Text:
        return QVariant(std::get<QString>(m_v));
    case Type::Date: {
        const Stamp& st = std::get<Stamp>(m_v);
        // An invalid date becomes a null text inside a valid QVariant, which bindValue binds as
        // NULL.
        if (!st.date().isValid())
            return QVariant(QString());
        const QString day = st.date().toString(QStringLiteral("yyyy-MM-dd"));
        if (st.time() == QTime(0, 0))
            return QVariant(day);
        return QVariant(day + u' ' + st.time().toString(QStringLiteral("HH:mm:ss")));
    }
    }
    return {};
}

QVariant Value::toVariant() const {
    switch (type()) {
    case Type::Null:
        return QVariant();
    case Type::Bool:
        return QVariant(std::get<bool>(m_v));
    case Type::Int:
        return QVariant(std::get<qint64>(m_v));
    case Type::Double:
        return QVariant(std::get<double>(m_v));
    case Type::Text:
        return QVariant(std::get<QString>(m_v));
    case Type::Date:
        return QVariant(std::get<Stamp>(m_v).toDateTime());
    }
    return {};
}

bool operator==(const Value& a, const Value& b) {
    // Null equals only Null. Bool, Int and Double compare as doubles, so true equals -1.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.isNumber() && b.isNumber())
        return a.toDouble() == b.toDouble();
    if (a.type() == Value::Type::Date && b.type() == Value::Type::Date)
        return a.dateKey() == b.dateKey();
    // A date against any other type compares through toDateTime, which parses a text and gives an
    // invalid QDateTime for numbers.
    if (a.type() == Value::Type::Date || b.type() == Value::Type::Date)
        return a.toDateTime() == b.toDateTime();
    if (a.isText() && b.isText())
        return a.toString() == b.toString();
    // Any other mix compares by text, so Int 1 equals Text "1".
    return a.toString() == b.toString();
}

} // namespace db
