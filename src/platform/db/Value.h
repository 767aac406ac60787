#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <limits>
#include <variant>

namespace db {

// A database value that knows Null, as the original's variants did.
// Booleans are stored in the database as -1 (true) and 0 (false).
class Value {
public:
    enum class Type { Null, Bool, Int, Double, Text, Date };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b)
        : m_v(b) {}
    Value(int i)
        : m_v(qint64(i)) {}
    Value(qint64 i)
        : m_v(i) {}
    Value(double d)
        : m_v(d) {}
    Value(const QString& s)
        : m_v(s) {}
    Value(const char16_t* s)
        : m_v(QString::fromUtf16(s)) {}
    // A narrow literal would otherwise become the Boolean true: write u"testo" instead.
    Value(const char*) = delete;
    Value(QDate d)
        : m_v(Stamp::of(d, QTime(0, 0))) {}
    Value(const QDateTime& d)
        : m_v(Stamp::of(d.date(), d.time())) {}
    Value(QDate d, QTime t)
        : m_v(Stamp::of(d, t)) {}

    static Value null() { return {}; }
    static Value fromVariant(const QVariant& v);

    Type type() const { return Type(m_v.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isText() const { return type() == Type::Text; }
    bool isNumber() const { return type() == Type::Int || type() == Type::Double || type() == Type::Bool; }

    // Conversions never fail: Null gives false, 0, 0.0, the empty text, an invalid date.
    // Text converts by the rules of db::conv (Conversione.h): Italian first, then C.
    bool toBool() const;
    qint64 toInt() const;
    double toDouble() const;
    QString toString() const;
    QDateTime toDateTime() const;
    QDate toDate() const;
    // A date as milliseconds from a fixed day, without time zones: quick to compare and sort.
    // Only for Date values; invalid dates are the smallest.
    qint64 dateKey() const { return type() == Type::Date ? std::get<Stamp>(m_v).ms : 0; }
    // The Date value of a key given by dateKey().
    static Value fromDateKey(qint64 key) {
        Value v;
        v.m_v = Stamp{key};
        return v;
    }

    // The value as it is bound to a statement (bools as -1/0, dates as ISO text).
    QVariant toSql() const;
    QVariant toVariant() const;

    // Equality as the database would see it (1 == 1.0, Null == Null, text case-sensitive).
    friend bool operator==(const Value& a, const Value& b);

private:
    // Date and time as written, without a time zone: Julian day * 86,400,000 + milliseconds of day.
    struct Stamp {
        qint64 ms = std::numeric_limits<qint64>::min();
        static Stamp of(QDate d, QTime t) {
            if (!d.isValid() || !t.isValid())
                return {};
            return {d.toJulianDay() * 86400000LL + t.msecsSinceStartOfDay()};
        }
        QDateTime toDateTime() const;
        QDate date() const;
        QTime time() const;
    };
    std::variant<std::monostate, bool, qint64, double, QString, Stamp> m_v;
};

} // namespace db

Q_DECLARE_METATYPE(db::Value)
