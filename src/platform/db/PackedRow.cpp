/*
 * Packs a row of values into one byte block: a header with the column count and an ownership flag,
 * a tag byte per column, eight-byte cells, then the texts. A text is kept as one byte per
 * character when every code unit is below 0x100, otherwise as UTF-16. One constructor packs Values
 * and may refer texts to a shared table by index. The other packs Cells and may place the block in
 * a RowArena. The accessors find the cells from the stored count, and Release frees only blocks
 * flagged as their own allocation, leaving arena memory to RowArena::clear.
 */
#include "platform/db/PackedRow.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace db::detail {

namespace {

// Block layout: column count (2 bytes), whether the block is its own allocation (1 byte), one tag
// per column, padding to 8, eight bytes per column (the value, or a text's offset in the block and
// its length), then the texts.
constexpr size_t TagsAt = 3;
// Rounds the header up to a multiple of 8. For n = 3, (3 + 3 + 7) & ~7 = 8; for n = 6 it is 16.
constexpr size_t cellsAt(size_t n) {
    return (TagsAt + n + 7) & ~size_t(7);
}

// Blocks grow from small, for the many short reads, to the size of a large page, so that a
// large read touches new memory a page of 2 MB at a time instead of 4 KB.
constexpr size_t FirstBlock = 16 * 1024;
constexpr size_t LargeBlock = 2 * 1024 * 1024;

// ORing every code unit gives a value below 0x100 only if each unit is; an empty text fits.
bool fitsLatin1(QStringView s) {
    const char16_t* p = s.utf16();
    char16_t any = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        any |= p[i];
    return any < 0x100;
}

// memcpy reads at any offset without an alignment requirement.
template <typename T> T load(const std::byte* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T> void store(std::byte* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

} // namespace

PackedRow::PackedRow(const std::vector<Value>& values, const std::vector<int>* shared) {
    const size_t n = values.size();
    const size_t cells = cellsAt(n);
    const auto sharedAt = [shared](size_t i) { return shared ? (*shared)[i] : -1; };
    // The first pass sizes the block and must make the same Latin-1 and padding choices as the
    // filling pass, or texts would run past the end. For two columns, 8 + 16 = 24; the text "ab"
    // adds 2, giving 26; a text with a character above 0xFF, two units long, pads 26 to an even 26
    // and adds 4, giving 30.
    size_t total = cells + 8 * n;
    for (size_t i = 0; i < n; ++i) {
        const Value& v = values[i];
        // A shared text takes no room in the block; its cell holds the table index.
        if (!v.isText() || sharedAt(i) >= 0)
            continue;
        const QString s = v.toString();
        if (fitsLatin1(s))
            total += size_t(s.size());
        else
            total = ((total + 1) & ~size_t(1)) + 2 * size_t(s.size());
    }
    m_data.reset(new std::byte[total]);
    std::byte* d = m_data.get();
    store(d, std::uint16_t(n));
    // Flag 1: Release deletes this block.
    d[2] = std::byte(1);
    size_t text = cells + 8 * n;
    for (size_t i = 0; i < n; ++i) {
        const Value& v = values[i];
        std::byte* cell = d + cells + 8 * i;
        Tag t = Tag::Null;
        switch (v.type()) {
        case Value::Type::Null:
            store(cell, qint64(0));
            break;
        case Value::Type::Bool:
            t = Tag::Bool;
            store(cell, qint64(v.toBool() ? 1 : 0));
            break;
        case Value::Type::Int:
            t = Tag::Int;
            store(cell, v.toInt());
            break;
        case Value::Type::Double:
            t = Tag::Double;
            store(cell, v.toDouble());
            break;
        case Value::Type::Date:
            t = Tag::Date;
            store(cell, v.dateKey());
            break;
        case Value::Type::Text: {
            if (sharedAt(i) >= 0) {
                t = Tag::Shared;
                store(cell, qint64(sharedAt(i)));
                break;
            }
            const QString s = v.toString();
            const size_t len = size_t(s.size());
            const char16_t* src = reinterpret_cast<const char16_t*>(s.constData());
            if (fitsLatin1(s)) {
                t = Tag::Latin1;
                unsigned char* out = reinterpret_cast<unsigned char*>(d + text);
                for (size_t j = 0; j < len; ++j)
                    out[j] = static_cast<unsigned char>(src[j]);
            } else {
                t = Tag::Utf16;
                // UTF-16 starts at an even offset, so utf16() can view it as char16_t.
                text = (text + 1) & ~size_t(1);
                if (len > 0)
                    std::memcpy(d + text, src, 2 * len);
            }
            // Offset and length are kept as 32 bits each in the one cell.
            store(cell, std::uint32_t(text));
            store(cell + 4, std::uint32_t(len));
            text += t == Tag::Latin1 ? len : 2 * len;
            break;
        }
        }
        d[TagsAt + i] = std::byte(t);
    }
}

// A Utf16 cell is narrowed to Latin-1 when every unit fits, in both the sizing and the filling
// pass. Other non-text tags copy their bits as given.
PackedRow::PackedRow(const Cell* cells, size_t n, RowArena* arena) {
    const size_t header = cellsAt(n);
    size_t total = header + 8 * n;
    for (size_t i = 0; i < n; ++i) {
        const Cell& c = cells[i];
        if (c.tag == Tag::Latin1)
            total += c.length;
        else if (c.tag == Tag::Utf16)
            total = fitsLatin1(QStringView(static_cast<const char16_t*>(c.text), qsizetype(c.length)))
                        ? total + c.length
                        : ((total + 1) & ~size_t(1)) + 2 * size_t(c.length);
    }
    // The arena refuses pieces over FirstBlock / 4 (4096 bytes after rounding), and those rows go
    // to the heap.
    std::byte* room = arena ? arena->take(total) : nullptr;
    m_data.reset(room ? room : new std::byte[total]);
    std::byte* d = m_data.get();
    store(d, std::uint16_t(n));
    // Flag 0 keeps Release from deleting memory the arena owns.
    d[2] = std::byte(room ? 0 : 1);
    size_t text = header + 8 * n;
    for (size_t i = 0; i < n; ++i) {
        const Cell& c = cells[i];
        std::byte* cell = d + header + 8 * i;
        Tag t = c.tag;
        if (t == Tag::Utf16) {
            const auto* src = static_cast<const char16_t*>(c.text);
            if (fitsLatin1(QStringView(src, qsizetype(c.length)))) {
                t = Tag::Latin1;
                auto* out = reinterpret_cast<unsigned char*>(d + text);
                for (size_t j = 0; j < c.length; ++j)
                    out[j] = static_cast<unsigned char>(src[j]);
            } else {
                text = (text + 1) & ~size_t(1);
                if (c.length > 0)
                    std::memcpy(d + text, src, 2 * size_t(c.length));
            }
        } else if (t == Tag::Latin1 && c.length > 0) {
            std::memcpy(d + text, c.text, c.length);
        }
        if (t == Tag::Latin1 || t == Tag::Utf16) {
            store(cell, std::uint32_t(text));
            store(cell + 4, c.length);
            text += t == Tag::Latin1 ? c.length : 2 * size_t(c.length);
        } else {
            // A Null cell is written as zero whatever its bits hold.
            store(cell, t == Tag::Null ? std::uint64_t(0) : c.bits);
        }
        d[TagsAt + i] = std::byte(t);
    }
}

void PackedRow::Release::operator()(std::byte* block) const {
    if (block[2] == std::byte(1))
        delete[] block;
}

namespace {

// A block of LargeBlock bytes aligned to a large page and marked for one, from the heap so that
// it counts as the heap's like any other.
std::byte* largeBlock() {
    // aligned_alloc needs a size that is a multiple of the alignment; here the two are equal. A
    // failed madvise is ignored because the mark is only advice.
    auto* block = static_cast<std::byte*>(std::aligned_alloc(LargeBlock, LargeBlock));
#ifdef MADV_HUGEPAGE
    if (block)
        (void)madvise(block, LargeBlock, MADV_HUGEPAGE);
#endif
    return block;
}

} // namespace

std::byte* RowArena::take(size_t bytes) {
    // Rounding to 8 keeps every piece 8-aligned within blocks that start aligned.
    bytes = (bytes + 7) & ~size_t(7);
    if (bytes > FirstBlock / 4)
        return nullptr;
    if (bytes > m_left) {
        Block b;
        // Sizes double per new block, 16 KB, 32 KB and so on, until they reach 2 MB after seven
        // doublings. The rest of the old block stays unused.
        b.size = m_blocks.empty() ? FirstBlock : std::min(2 * m_blocks.back().size, LargeBlock);
        if (b.size == LargeBlock)
            b.data = largeBlock();
        // When the large-page allocation fails, or the block is smaller, it comes from plain
        // malloc.
        if (!b.data)
            b.data = static_cast<std::byte*>(std::malloc(b.size));
        if (!b.data)
            throw std::bad_alloc();
        m_blocks.push_back(b);
        m_next = b.data;
        m_left = b.size;
    }
    std::byte* p = m_next;
    m_next += bytes;
    m_left -= bytes;
    return p;
}

void RowArena::clear() {
    // Every piece handed out by take becomes invalid here, so no row placed in the arena may
    // outlive this call.
    for (const Block& b : m_blocks)
        std::free(b.data);
    m_blocks.clear();
    m_next = nullptr;
    m_left = 0;
}

int PackedRow::size() const {
    // A row with no block reports zero columns.
    return m_data ? int(load<std::uint16_t>(m_data.get())) : 0;
}

PackedRow::Tag PackedRow::tag(int i) const {
    // The index is not checked; i must be below size().
    return Tag(m_data[TagsAt + size_t(i)]);
}

bool PackedRow::boolean(int i) const {
    return integer(i) != 0;
}

// Int, Bool and Date share this cell layout; the tag alone says which reading applies.
qint64 PackedRow::integer(int i) const {
    return load<qint64>(m_data.get() + cellsAt(size_t(size())) + 8 * size_t(i));
}

double PackedRow::number(int i) const {
    return load<double>(m_data.get() + cellsAt(size_t(size())) + 8 * size_t(i));
}

QLatin1StringView PackedRow::latin1(int i) const {
    const std::byte* cell = m_data.get() + cellsAt(size_t(size())) + 8 * size_t(i);
    return QLatin1StringView(reinterpret_cast<const char*>(m_data.get() + load<std::uint32_t>(cell)),
                             qsizetype(load<std::uint32_t>(cell + 4)));
}

QStringView PackedRow::utf16(int i) const {
    const std::byte* cell = m_data.get() + cellsAt(size_t(size())) + 8 * size_t(i);
    return QStringView(reinterpret_cast<const char16_t*>(m_data.get() + load<std::uint32_t>(cell)),
                       qsizetype(load<std::uint32_t>(cell + 4)));
}

Value PackedRow::value(int i, const SharedTexts& texts) const {
    switch (tag(i)) {
    case Tag::Null:
        return {};
    case Tag::Bool:
        return Value(boolean(i));
    case Tag::Int:
        return Value(integer(i));
    case Tag::Double:
        return Value(number(i));
    case Tag::Date:
        return Value::fromDateKey(integer(i));
    case Tag::Latin1:
        return Value(QString(latin1(i)));
    case Tag::Utf16:
        return Value(utf16(i).toString());
    // The index refers to the table given when the row was packed, so the same table must be
    // passed here.
    case Tag::Shared:
        return Value(texts[size_t(integer(i))]);
    }
    return {};
}

std::vector<Value> PackedRow::values(const SharedTexts& texts) const {
    const int n = size();
    std::vector<Value> out;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        out.push_back(value(i, texts));
    return out;
}

} // namespace db::detail
