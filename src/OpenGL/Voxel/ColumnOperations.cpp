#include "OpenGL/Voxel/ColumnOperations.h"

#include <algorithm>

namespace tav {

namespace {

// Walks both lists in ascending order and outputs every value at which combine(inside a,
// inside b) changes. At a shared value the exits go first. The walk stops once `a` alone (or `b`
// alone) can no longer change the result: for an intersection when either list is spent.
template <class Combine>
void mergeColumns(const VoxelColumn& a, const VoxelColumn& b, VoxelColumn& out, bool untilBothSpent,
                  Combine combine)
{
    out.clear();
    size_t ia = 0, ib = 0;
    bool inA = false, inB = false, inside = false;
    const auto step = [&](bool& marker, size_t& index, float value) {
        marker = !marker;
        ++index;
        if (combine(inA, inB) != inside) {
            inside = !inside;
            out.push_back(value);
        }
    };
    while (untilBothSpent ? (ia < a.size() || ib < b.size()) : (ia < a.size() && ib < b.size())) {
        const float d = ia == a.size() ? b[ib] : ib == b.size() ? a[ia] : std::min(a[ia], b[ib]);
        for (;;) {
            const bool atA = ia < a.size() && a[ia] == d, atB = ib < b.size() && b[ib] == d;
            if (atA && inA)
                step(inA, ia, d);
            else if (atB && inB)
                step(inB, ib, d);
            else if (atA)
                step(inA, ia, d);
            else if (atB)
                step(inB, ib, d);
            else
                break;
        }
    }
}

} // namespace

void uniteColumns(const VoxelColumn& a, const VoxelColumn& b, VoxelColumn& out)
{
    mergeColumns(a, b, out, true, [](bool inA, bool inB) { return inA || inB; });
}

void intersectColumns(const VoxelColumn& a, const VoxelColumn& b, VoxelColumn& out)
{
    mergeColumns(a, b, out, false, [](bool inA, bool inB) { return inA && inB; });
}

void subtractColumns(const VoxelColumn& a, const VoxelColumn& b, VoxelColumn& out)
{
    if (a.empty() || b.empty()) {
        out = a;
        return;
    }
    const float low = std::min(a.front(), b.front()) - 1.0f, high = std::max(a.back(), b.back()) + 1.0f;
    VoxelColumn complement;
    complement.reserve(b.size() + 2);
    complement.push_back(low);
    complement.insert(complement.end(), b.begin(), b.end());
    complement.push_back(high);
    intersectColumns(a, complement, out);
}

} // namespace tav
