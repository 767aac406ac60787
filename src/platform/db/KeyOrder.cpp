#include "platform/db/KeyOrder.h"

#include <QtEndian>
#include <algorithm>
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
    std::uint64_t left() const { return tie >> 32; }
};

struct Range {
    size_t begin;
    size_t end;
    size_t depth;
};

} // namespace

std::vector<int> orderOfKeys(const std::vector<unsigned char>& bytes, const std::vector<size_t>& ends) {
    const size_t n = ends.size();
    std::vector<Entry> e(n);
    for (size_t i = 0; i < n; ++i)
        e[i].tie = i;
    const auto startOf = [&](size_t i) { return i == 0 ? size_t(0) : ends[i - 1]; };
    std::vector<Range> todo;
    if (n > 1)
        todo.push_back({0, n, 0});
    while (!todo.empty()) {
        const Range r = todo.back();
        todo.pop_back();
        // Within a range the entries stand in their original order, so equal chunks need no sort.
        bool same = true;
        for (size_t i = r.begin; i < r.end; ++i) {
            Entry& x = e[i];
            const size_t p = x.position();
            const size_t from = startOf(p) + r.depth;
            const size_t left = ends[p] > from ? ends[p] - from : 0;
            std::uint64_t chunk = 0;
            if (left >= 8) {
                std::memcpy(&chunk, bytes.data() + from, 8);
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
            std::sort(e.begin() + ptrdiff_t(r.begin), e.begin() + ptrdiff_t(r.end));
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
