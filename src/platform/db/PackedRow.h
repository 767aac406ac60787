#pragma once

#include "platform/db/Value.h"

#include <QLatin1StringView>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace db::detail {

// Texts that repeat down many rows, kept once; rows refer to them by number.
using SharedTexts = std::vector<QString>;

// Room for the rows one read brings: a few large blocks instead of an allocation per row. On a
// fragmented heap the allocations, and everywhere the first touch of each small page of new
// memory, cost more than reading the rows. Rows built in it must go before it is cleared.
class RowArena final {
public:
    RowArena() = default;
    RowArena(const RowArena&) = delete;
    RowArena& operator=(const RowArena&) = delete;
    ~RowArena() { clear(); }

    // nullptr for a size better allocated on its own.
    std::byte* take(size_t bytes);
    void clear();

private:
    struct Block {
        std::byte* data = nullptr;
        size_t size = 0;
    };
    std::vector<Block> m_blocks;
    std::byte* m_next = nullptr;
    size_t m_left = 0;
};

// The values of one row in one block: a tag per column, eight bytes per column, then the texts,
// one byte a character where they fit in Latin-1 and UTF-16 otherwise. A recordset of many rows
// holds one block per row instead of one allocation per value.
class PackedRow final {
public:
    enum class Tag : unsigned char { Null, Bool, Int, Double, Date, Latin1, Utf16, Shared };

    // One value as read from the database: the number in `bits` (an integer, a double's bits or
    // a date key), or the text at `text`: `length` bytes of Latin-1 (tag Latin1) or `length`
    // UTF-16 units (tag Utf16, stored as Latin-1 where it fits). Shared: `bits` is the number.
    struct Cell {
        Tag tag = Tag::Null;
        std::uint64_t bits = 0;
        const void* text = nullptr;
        std::uint32_t length = 0;
    };

    PackedRow() = default;
    // In the arena's room where it gives some, otherwise in a block of its own.
    PackedRow(const Cell* cells, size_t count, RowArena* arena = nullptr);
    // shared[i] >= 0: the text of column i is that entry of the shared texts.
    explicit PackedRow(const std::vector<Value>& values, const std::vector<int>* shared = nullptr);

    int size() const;
    Tag tag(int i) const;
    Value value(int i, const SharedTexts& texts) const;
    std::vector<Value> values(const SharedTexts& texts) const;

    // Direct reads, each for its own tags only.
    bool boolean(int i) const;             // Bool
    qint64 integer(int i) const;           // Int, Date (its dateKey), Shared (its number)
    double number(int i) const;            // Double
    QLatin1StringView latin1(int i) const; // Latin1
    QStringView utf16(int i) const;        // Utf16

private:
    // The block says whether it is its own allocation or lies in an arena.
    struct Release {
        void operator()(std::byte* block) const;
    };
    std::unique_ptr<std::byte[], Release> m_data;
};

} // namespace db::detail
