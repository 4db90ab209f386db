#pragma once

// The pairing both cloth kinds use to brace a loop of vertices (a face's corners, a vertex's ring):
// each vertex of the first half (rounded up) with the one about half the loop further on, so a
// quad gets its two diagonals and a ring its spans across the centre.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tav {

// f(loop[i], loop[min(c/2 + i, c - 1)]) for i below c/2 rounded up, c the loop's length.
template <class F>
void forEachOppositePair(const std::vector<int>& loop, F&& f)
{
    const size_t c = loop.size();
    for (size_t i = 0; i < (c + 1) / 2; ++i)
        f(loop[i], loop[std::min(c / 2 + i, c - 1)]);
}

} // namespace tav
