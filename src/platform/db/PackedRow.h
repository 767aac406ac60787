#pragma once

#include "platform/db/Value.h"

#include <QLatin1StringView>
#include <QStringView>
#include <cstddef>
#include <memory>
#include <vector>

namespace db::detail {

// The values of one row in one block: a tag per column, eight bytes per column, then the texts,
// one byte a character where they fit in Latin-1 and UTF-16 otherwise. A recordset of many rows
// holds one allocation per row instead of one per value.
class PackedRow final {
public:
    enum class Tag : unsigned char { Null, Bool, Int, Double, Date, Latin1, Utf16 };

    PackedRow() = default;
    explicit PackedRow(const std::vector<Value>& values);

    int size() const;
    Tag tag(int i) const;
    Value value(int i) const;
    std::vector<Value> values() const;

    // Direct reads, each for its own tags only.
    bool boolean(int i) const;             // Bool
    qint64 integer(int i) const;           // Int, Date (its dateKey)
    double number(int i) const;            // Double
    QLatin1StringView latin1(int i) const; // Latin1
    QStringView utf16(int i) const;        // Utf16

private:
    std::unique_ptr<std::byte[]> m_data;
};

} // namespace db::detail
