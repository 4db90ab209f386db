#pragma once

// The normal numbers an OBJ file gives the two ends of each half-edge of a face that names a
// normal at every corner: (number at the half-edge's start corner, number at its end corner),
// addressed by half-edge index. Two faces that give an edge the same numbers at both ends meet
// smoothly there; other numbers make the edge sharp.
//
// Kept densely by half-edge index: a file that gives normals usually gives them for every face.

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace tav {

class NormalPairMap {
public:
    bool empty() const { return entries == 0; }

    void set(int halfEdge, int32_t start, int32_t end)
    {
        if (size_t(halfEdge) >= pairs.size())
            pairs.resize(size_t(halfEdge) + 1, {MISSING, MISSING});
        if (pairs[size_t(halfEdge)].first == MISSING)
            ++entries;
        pairs[size_t(halfEdge)] = {start, end};
    }

    // Null when the half-edge has no entry.
    const std::pair<int32_t, int32_t>* find(int halfEdge) const
    {
        if (halfEdge < 0 || size_t(halfEdge) >= pairs.size() || pairs[size_t(halfEdge)].first == MISSING)
            return nullptr;
        return &pairs[size_t(halfEdge)];
    }

    // The entry of a half-edge whose direction was reversed: its corners changed ends.
    void reverse(int halfEdge)
    {
        if (find(halfEdge))
            std::swap(pairs[size_t(halfEdge)].first, pairs[size_t(halfEdge)].second);
    }

    // Half-edges below this index may have an entry.
    int span() const { return int(pairs.size()); }

    void clear()
    {
        pairs.clear();
        entries = 0;
    }

    // Never a normal number: readers map every number they read into the range above it.
    static constexpr int32_t MISSING = std::numeric_limits<int32_t>::min();

private:
    std::vector<std::pair<int32_t, int32_t>> pairs;
    size_t entries = 0;
};

} // namespace tav
