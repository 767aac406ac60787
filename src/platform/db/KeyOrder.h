#pragma once

#include <cstddef>
#include <vector>

namespace db::detail {

// The order of byte keys compared as unsigned bytes, a key that is a prefix of another first;
// equal keys keep their order. Key i is bytes[ends[i - 1] .. ends[i]) (from 0 for the first).
// Sorts eight bytes at a time and goes deeper only where keys still tie, so a beginning shared
// by every key costs one sequential pass, never a sort.
std::vector<int> orderOfKeys(const unsigned char* bytes, const std::vector<size_t>& ends);

} // namespace db::detail
