#include "Scene/Elements/Mesh/Cloth/ClothHashGrid.h"

#include <cmath>
#include <numeric>

namespace tav {

namespace {

constexpr float CELLS_PER_AXIS = 1024.0f;

// The low ten bits of the floored coordinate, worked out in float: a cloth blown far away or a
// tiny cell size gives coordinates no int holds.
uint32_t wrappedCell(float units)
{
    if (!std::isfinite(units))
        return 0;
    float cell = std::fmod(std::floor(units), CELLS_PER_AXIS);
    if (cell < 0.0f)
        cell += CELLS_PER_AXIS;
    return uint32_t(cell);
}

} // namespace

uint32_t ClothHashGrid::keyAt(const vec3& cellUnits)
{
    return wrappedCell(cellUnits.x) | wrappedCell(cellUnits.y) << 10 | wrappedCell(cellUnits.z) << 20;
}

uint32_t ClothHashGrid::neighbour(uint32_t key, int dx, int dy, int dz)
{
    const int x = int(key & 0x3FFu), y = int(key >> 10 & 0x3FFu), z = int(key >> 20 & 0x3FFu);
    return ClothHashGrid::key(x + dx, y + dy, z + dz);
}

size_t ClothHashGrid::slotOf(uint32_t key) const
{
    // Fibonacci hashing: the high bits of the product spread neighbouring keys over the table.
    return size_t(uint32_t(key * 0x9E3779B1u) >> shift);
}

void ClothHashGrid::clear()
{
    slotKeys.clear();
    slotCells.clear();
    cellKeys.clear();
    starts.clear();
    members.clear();
    cellOfVertex.clear();
    fill.clear();
}

void ClothHashGrid::build(const std::vector<uint32_t>& keys)
{
    // A table of at least four times as many slots as vertices keeps the probes short, also those
    // of the many empty neighbour cells that end at a free slot.
    int bits = 4;
    while ((size_t(1) << bits) < 4 * keys.size())
        ++bits;
    shift = 32 - bits;
    slotKeys.assign(size_t(1) << bits, EMPTY);
    slotCells.assign(size_t(1) << bits, -1);
    const size_t mask = (size_t(1) << bits) - 1;
    cellKeys.clear();
    starts.clear();
    cellOfVertex.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        size_t slot = slotOf(keys[i]);
        while (slotKeys[slot] != EMPTY && slotKeys[slot] != keys[i])
            slot = (slot + 1) & mask;
        if (slotKeys[slot] == EMPTY) {
            slotKeys[slot] = keys[i];
            slotCells[slot] = int32_t(cellKeys.size());
            cellKeys.push_back(keys[i]);
            starts.push_back(0);
        }
        cellOfVertex[i] = slotCells[slot];
        ++starts[size_t(slotCells[slot])];
    }
    // Counts to starts, then each vertex into the next free place of its cell.
    starts.push_back(0);
    std::exclusive_scan(starts.begin(), starts.end(), starts.begin(), 0u);
    members.resize(keys.size());
    fill.assign(starts.begin(), starts.end() - 1);
    for (size_t i = 0; i < keys.size(); ++i)
        members[fill[size_t(cellOfVertex[i])]++] = int32_t(i);
}

int32_t ClothHashGrid::find(uint32_t key) const
{
    if (slotKeys.empty())
        return -1;
    const size_t mask = slotKeys.size() - 1;
    for (size_t slot = slotOf(key);; slot = (slot + 1) & mask) {
        if (slotKeys[slot] == key)
            return slotCells[slot];
        if (slotKeys[slot] == EMPTY)
            return -1;
    }
}

} // namespace tav
