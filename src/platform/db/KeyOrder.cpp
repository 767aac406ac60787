#include "platform/db/KeyOrder.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace db::detail {

namespace {

struct Entry {
    std::uint64_t chunk; // eight bytes of the key from the current depth, big-endian, zero-padded
    std::uint64_t tie;   // bytes left (9: more than eight) above the position: shorter first, then stable
    friend bool operator<(const Entry& a, const Entry& b) {
        return a.chunk != b.chunk ? a.chunk < b.chunk : a.tie < b.tie;
    }
    std::uint32_t position() const { return std::uint32_t(tie); }
    unsigned left() const { return unsigned(tie >> 32); }
};

// How many entries ahead the keys are asked for while a range is read out of order.
constexpr size_t Ahead = 16;

struct Range {
    size_t begin;
    size_t end;
    size_t depth;
};

// Sorts entries that stand in position order by chunk and bytes left; ties keep that order.
// Large runs go by bytes, least significant first, skipping the bytes every entry shares.
void sortRun(Entry* a, size_t n, std::vector<Entry>& scratch) {
    if (n <= 256) {
        std::sort(a, a + n);
        return;
    }
    constexpr int Digits = 9; // bytes left, then the chunk's bytes from the lowest
    std::array<std::array<std::uint32_t, 256>, Digits> counts{};
    for (size_t i = 0; i < n; ++i) {
        const std::uint64_t c = a[i].chunk;
        ++counts[0][a[i].left()];
        for (int d = 0; d < 8; ++d)
            ++counts[size_t(d + 1)][(c >> (8 * d)) & 0xFF];
    }
    scratch.resize(std::max(scratch.size(), n));
    Entry* src = a;
    Entry* dst = scratch.data();
    const auto digit = [](const Entry& x, int d) {
        return d == 0 ? size_t(x.left()) : size_t((x.chunk >> (8 * (d - 1))) & 0xFF);
    };
    for (int d = 0; d < Digits; ++d) {
        std::array<std::uint32_t, 256>& c = counts[size_t(d)];
        if (c[digit(src[0], d)] == n)
            continue;
        std::uint32_t sum = 0;
        for (std::uint32_t& v : c) {
            const std::uint32_t k = v;
            v = sum;
            sum += k;
        }
        for (size_t i = 0; i < n; ++i)
            dst[c[digit(src[i], d)]++] = src[i];
        std::swap(src, dst);
    }
    if (src != a)
        std::copy(src, src + n, a);
}

} // namespace

std::vector<int> orderOfKeys(const unsigned char* bytes, const std::vector<size_t>& ends) {
    const size_t n = ends.size();
    std::vector<Entry> e(n);
    for (size_t i = 0; i < n; ++i)
        e[i].tie = i;
    std::vector<Entry> scratch;
    const auto startOf = [&](size_t i) { return i == 0 ? size_t(0) : ends[i - 1]; };
    std::vector<Range> todo;
    if (n > 1)
        todo.push_back({0, n, 0});
    while (!todo.empty()) {
        const Range r = todo.back();
        todo.pop_back();
        // Within a range the entries stand in position order, so equal chunks need no sort.
        bool same = true;
        for (size_t i = r.begin; i < r.end; ++i) {
            // Past the first sort the keys are read out of order: ask for them ahead.
            if (i + 2 * Ahead < r.end)
                __builtin_prefetch(&ends[e[i + 2 * Ahead].position()]);
            if (i + Ahead < r.end)
                __builtin_prefetch(bytes + startOf(e[i + Ahead].position()) + r.depth);
            Entry& x = e[i];
            const size_t p = x.position();
            const size_t from = startOf(p) + r.depth;
            const size_t left = ends[p] > from ? ends[p] - from : 0;
            std::uint64_t chunk = 0;
            if (left >= 8) {
                std::memcpy(&chunk, bytes + from, 8);
                chunk = qFromBigEndian(chunk);
            } else {
                for (size_t j = 0; j < left; ++j)
                    chunk |= std::uint64_t(bytes[from + j]) << (56 - 8 * j);
            }
            x.chunk = chunk;
            x.tie = (std::uint64_t(std::min<size_t>(left, 9)) << 32) | p;
            if (i > r.begin && (x.chunk != e[i - 1].chunk || x.left() != e[i - 1].left()))
                same = false;
        }
        if (!same)
            sortRun(e.data() + r.begin, r.end - r.begin, scratch);
        // Keys that tie on these eight bytes and go on are ordered on the next eight.
        for (size_t i = r.begin; i < r.end;) {
            size_t j = i + 1;
            while (j < r.end && e[j].chunk == e[i].chunk && e[j].left() == e[i].left())
                ++j;
            if (j - i > 1 && e[i].left() > 8)
                todo.push_back({i, j, r.depth + 8});
            i = j;
        }
    }
    std::vector<int> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = int(e[i].position());
    return order;
}

} // namespace db::detail
