#pragma once

#include "platform/db/Status.h"
#include "platform/db/Value.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace db {

// A filter or find criterion. Built from values it keeps them as values: they reach the
// database as bound parameters and never become text to be parsed again.
//   Filter::eq(u"NumDoma"_s, n).and_(Filter::eq(u"TipoCompo"_s, u"SL"_s))
// Filter::text() keeps the classic syntax for the places that are written as text:
//   GrupOpe='A' AND Operatore=12, Denominazione LIKE '*ROSSI*', (a=1 OR b<>2),
//   Data >= #2024-01-31# (#..# is year-first or month-first), Campo = Null, Campo IS NOT NULL, NOT ...
// Text compares without regard to case; a Null field matches only "= Null" / "IS NULL".
class Filter final {
public:
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge };
    struct Node;

    Filter() = default; // no filter: every row
    static Filter text(const QString& classic);
    static Filter compare(const QString& field, Op op, const Value& value);
    static Filter eq(const QString& field, const Value& value) { return compare(field, Op::Eq, value); }
    static Filter ne(const QString& field, const Value& value) { return compare(field, Op::Ne, value); }
    static Filter lt(const QString& field, const Value& value) { return compare(field, Op::Lt, value); }
    static Filter le(const QString& field, const Value& value) { return compare(field, Op::Le, value); }
    static Filter gt(const QString& field, const Value& value) { return compare(field, Op::Gt, value); }
    static Filter ge(const QString& field, const Value& value) { return compare(field, Op::Ge, value); }
    // '*' or '%' for any run, '?' or '_' for one character.
    static Filter like(const QString& field, const QString& pattern);
    static Filter isNull(const QString& field);
    static Filter notNull(const QString& field);

    // An empty side leaves the other as it is.
    [[nodiscard]] Filter and_(const Filter& other) const;
    [[nodiscard]] Filter or_(const Filter& other) const;
    [[nodiscard]] Filter not_() const;

    bool isEmpty() const { return !m_root; }
    // The classic text of the filter; values are written with quoteText / as numbers / #dates#.
    QString toString() const;
    const std::shared_ptr<const Node>& root() const { return m_root; }

private:
    std::shared_ptr<const Node> m_root;
};

// A text as a quoted literal of the classic syntax: 'O''Brien'.
QString quoteText(const QString& text);

// Nesting deeper than this (parentheses, NOT) is refused with an error.
inline constexpr int MaxFilterDepth = 64;

namespace detail {

// Resolves a field name of a filter or sort text to a column index; -1 when unknown.
using FieldResolver = std::function<int(QStringView name)>;
// Gives the value of a column of the row being tested.
using FieldReader = std::function<Value(int field)>;
// The SQL expression of a column (a quoted name).
using FieldSql = std::function<QString(int field)>;

// A filter bound to the columns of one row shape.
class Criteria final {
public:
    Criteria();
    ~Criteria();
    Criteria(Criteria&&) noexcept;
    Criteria& operator=(Criteria&&) noexcept;

    static Criteria compile(const Filter& filter, const FieldResolver& resolve, Status* status);
    static Criteria compile(const QString& text, const FieldResolver& resolve, Status* status) {
        return compile(Filter::text(text), resolve, status);
    }
    bool isEmpty() const { return !m_root; }
    bool matches(const FieldReader& read) const;
    // The same test as an SQL condition with '?' marks; their values are appended to params.
    // Empty when the criterion is empty.
    QString toSql(const FieldSql& column, QList<Value>& params) const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

// One key of a sort text ("Capofila desc, GrupOpe").
struct SortKey {
    int field = -1;
    bool descending = false;
};
std::vector<SortKey> parseSort(const QString& text, const FieldResolver& resolve, Status* status);

// Compares two values as the original's filters did: Null is -2 (not comparable), else -1/0/1.
int compareValues(const Value& a, const Value& b);
// Case-insensitive LIKE with * or % for any run and ? or _ for one character.
bool likeMatch(QStringView text, QStringView pattern);

} // namespace detail

} // namespace db
