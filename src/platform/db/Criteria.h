#pragma once

#include "platform/db/Status.h"
#include "platform/db/Value.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace db::detail {

// Resolves a field name of a filter or sort text to a column index; -1 when unknown.
using FieldResolver = std::function<int(QStringView name)>;
// Gives the value of a column of the row being tested.
using FieldReader = std::function<Value(int field)>;

// A compiled filter or find criterion in the classic syntax:
//   GrupOpe='A' AND Operatore=12, NumDoma = 7, Denominazione LIKE '*ROSSI*',
//   (a=1 OR b<>2), Data >= #2024-01-31#, Campo = Null, Campo IS NOT NULL, NOT ...
// Text compares without regard to case; a Null field matches only "= Null" / "IS NULL".
class Criteria final {
public:
    Criteria();
    ~Criteria();
    Criteria(Criteria&&) noexcept;
    Criteria& operator=(Criteria&&) noexcept;

    static Criteria compile(const QString& text, const FieldResolver& resolve, Status* status);
    bool isEmpty() const { return !m_root; }
    bool matches(const FieldReader& read) const;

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
// A number written with Italian or C conventions ("1.234,5", "14,5", "2.5"); false when none.
bool parseNumber(QStringView text, double* out);

} // namespace db::detail
