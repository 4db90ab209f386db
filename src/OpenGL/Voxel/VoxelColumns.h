#pragma once

// tav::VoxelColumns: one axis of a voxel solid, a set of parallel ray columns through the lattice,
// each holding the exact positions (in voxel units) where its ray enters and leaves the solid.
// Three sets, of axes 0, 1 and 2, make one solid; they share one lattice.
//
//   axis | column (u, v) | depth w
//   0    | (x, y)        | z
//   1    | (y, z)        | x
//   2    | (z, x)        | y
//
// Along a column, crossings at even positions enter the solid and those at odd positions leave
// it. A column exists only while it holds a crossing, and its crossings ascend.

#include "Math/Matrix3.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tav {

class VoxelZMap;

using VoxelColumn = std::vector<float>;

class VoxelColumns {
public:
    explicit VoxelColumns(uint8_t axis) : axis(axis) {}

    // u in the low, v in the high 32 bits, both signed.
    static uint64_t columnKey(int32_t u, int32_t v) { return uint64_t(uint32_t(u)) | uint64_t(uint32_t(v)) << 32; }
    static int32_t columnU(uint64_t key) { return int32_t(uint32_t(key)); }
    static int32_t columnV(uint64_t key) { return int32_t(uint32_t(key >> 32)); }

    // The lattice point (x, y, z) as this set's (u, v, w).
    void permute(int x, int y, int z, int& u, int& v, int& w) const;

    // Parity of the crossings strictly below the point on the column through it.
    bool isInside(int x, int y, int z) const;
    // At most one crossing per voxel layer of every column: a sliver thinner than a layer vanishes,
    // a gap thinner than a layer closes, an odd run keeps its outermost crossing. Emptied columns go.
    void quantizeLayers();
    // Every crossing into zm, keyed by its cell; needs quantised columns.
    void toZMap(VoxelZMap& zm) const;

    // Column by column with the other set of the same axis (the other is not needed afterwards).
    void unite(VoxelColumns& other);
    void intersect(const VoxelColumns& other);
    void subtract(const VoxelColumns& other);

    // Maps the set's voxel coordinates, un-permuted to (x, y, z), to the element's normalised space.
    mat34 transform;
    std::unordered_map<uint64_t, VoxelColumn> columns;
    uint8_t axis;
};

// The three sets of one solid, of axes 0, 1 and 2.
struct VoxelSolid {
    VoxelColumns sets[3] = {VoxelColumns(0), VoxelColumns(1), VoxelColumns(2)};
};

} // namespace tav
