#pragma once

#include <cstddef>
#include <vector>

namespace db::detail {

// The order of byte keys compared as unsigned bytes, a key that is a prefix of another first;
// equal keys keep their order. Key i is bytes[ends[i - 1] .. ends[i]) (from 0 for the first).
// Sorts eight bytes at a time and goes deeper only where keys still tie, so long shared
// beginnings cost one pass each and no comparison reads outside its own eight bytes.
std::vector<int> orderOfKeys(const std::vector<unsigned char>& bytes, const std::vector<size_t>& ends);

} // namespace db::detail
