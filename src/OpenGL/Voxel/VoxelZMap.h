#pragma once

// tav::VoxelZMap: the crossings of one axis of a voxel solid, keyed by the cell that holds each, so
// that the mesher finds the exact crossing of a lattice edge at once. The cell key packs the
// lattice coordinates, offset by 2^20, into three 21-bit fields from the low bits up, in the
// set's (u, v, w) order; the highest field holds the depth coordinate.

#include "Math/Vector.h"

#include <cstdint>
#include <unordered_map>

namespace tav {

// Lattice coordinates the 21-bit key fields hold.
constexpr int VOXEL_KEY_MIN = -(1 << 20);
constexpr int VOXEL_KEY_MAX = (1 << 20) - 1;

inline bool fitsVoxelKey(double coordinate) { return coordinate >= VOXEL_KEY_MIN && coordinate <= VOXEL_KEY_MAX; }

// Three lattice coordinates packed into 21-bit fields, a in the lowest.
inline uint64_t packVoxelKey(int a, int b, int c)
{
    constexpr uint64_t OFFSET = uint64_t(1) << 20;
    return (uint64_t(int64_t(a) + int64_t(OFFSET))) | (uint64_t(int64_t(b) + int64_t(OFFSET)) << 21)
           | (uint64_t(int64_t(c) + int64_t(OFFSET)) << 42);
}

// The key of the lattice edge (or cell) whose lower end (corner) is (x, y, z).
inline uint64_t voxelEdgeKey(int x, int y, int z) { return packVoxelKey(x, y, z); }

class VoxelZMap {
public:
    explicit VoxelZMap(int axis) : axis(axis) {}

    // The cell key of the lattice point (a, b, c) = (x, y, z), permuted by the axis.
    uint64_t key(int a, int b, int c) const;
    bool contains(int a, int b, int c) const { return z.count(key(a, b, c)) > 0; }
    // The crossing of the cell as a point: (a, b, crossing) for axis 0, (crossing, b, c) for axis 1,
    // (a, crossing, c) for axis 2. The cell must be present.
    vec3 point(int a, int b, int c) const;

    std::unordered_map<uint64_t, float> z;
    int axis;
};

} // namespace tav
