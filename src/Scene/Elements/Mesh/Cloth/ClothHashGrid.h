#pragma once

// The simulated cloth's hash grid: vertices by cell, a cell named by a 30-bit key of 10 bits per
// axis, so each cell coordinate wraps at 1024 cells (cells that alias only add candidates, which
// the distance tests then turn away). Built in two passes over the vertices without an allocation
// per cell; cells keep the order of their first vertex, and a cell's vertices their index order.

#include "Math/Vector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tav {

class ClothHashGrid {
public:
    // The key of cell (x, y, z): the low 10 bits of each coordinate, x lowest.
    static uint32_t key(int x, int y, int z)
    {
        return (uint32_t(x) & 0x3FFu) | (uint32_t(y) & 0x3FFu) << 10 | (uint32_t(z) & 0x3FFu) << 20;
    }
    // The key of the cell holding a point given in cell units (its coordinates over the cell size),
    // each coordinate floored and wrapped as the key wraps it, also beyond the range of int; a
    // coordinate that is no finite number counts as 0.
    static uint32_t keyAt(const vec3& cellUnits);
    // The key of the cell offset by (dx, dy, dz) from the cell of key, each coordinate wrapping.
    static uint32_t neighbour(uint32_t key, int dx, int dy, int dz);

    // Vertex i goes into the cell of keys[i].
    void build(const std::vector<uint32_t>& keys);
    void clear();

    size_t cellCount() const { return cellKeys.size(); }
    uint32_t cellKey(size_t cell) const { return cellKeys[cell]; }
    // The vertices of a cell, in index order: [first(cell), last(cell)).
    const int32_t* first(size_t cell) const { return members.data() + starts[cell]; }
    const int32_t* last(size_t cell) const { return members.data() + starts[cell + 1]; }
    // The cell of a key, -1 when no vertex lies in it.
    int32_t find(uint32_t key) const;

private:
    // Open addressing with linear probing over a power-of-two table; EMPTY marks a free slot (no
    // key has bits above 30).
    static constexpr uint32_t EMPTY = 0xFFFFFFFFu;
    size_t slotOf(uint32_t key) const;

    std::vector<uint32_t> slotKeys;
    std::vector<int32_t> slotCells;
    int shift = 32;
    std::vector<uint32_t> cellKeys;
    std::vector<uint32_t> starts;
    std::vector<int32_t> members;
    // Scratch of the build, kept to spare the allocations of each frame.
    std::vector<int32_t> cellOfVertex;
    std::vector<uint32_t> fill;
};

} // namespace tav
