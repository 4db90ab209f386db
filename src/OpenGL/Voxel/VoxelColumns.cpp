/*
 * Stores a solid as sorted crossings along parallel rays and works on it one column at a time.
 * Whether a point or interval is inside follows from the parity of the positions, so every step
 * that removes crossings has to keep that parity. The set operations match columns by key and
 * leave the merging of two crossing lists to the column functions. Before meshing, quantizeLayers
 * thins the columns to one crossing per layer, and toZMap, which depends on that, files each
 * crossing under its cell.
 */
#include "OpenGL/Voxel/VoxelColumns.h"

#include "Assert.h"
#include "OpenGL/Voxel/ColumnOperations.h"
#include "OpenGL/Voxel/VoxelZMap.h"

#include <cmath>

namespace tav {

namespace {

// The positions i..k of the crossings in the voxel layer of column[i].
size_t layerRunEnd(const VoxelColumn& column, size_t i)
{
    // Rounding goes down, also below zero: -0.3 lies in layer -1 and 0.3 in layer 0, where
    // truncation would put both in layer 0.
    const float layer = std::floor(column[i]);
    size_t k = i;
    while (k + 1 < column.size() && std::floor(column[k + 1]) == layer)
        ++k;
    return k;
}

// Each run loses an even number of crossings, so later ones keep their parity. From 2.1, 2.4, 5.2,
// 5.5, 5.9, 7.3 the pair in layer 2 goes; the run in layer 5 then starts at position 0, an entry,
// and keeps 5.2, which leaves 5.2 and 7.3.
void quantizeColumn(VoxelColumn& column)
{
    size_t i = 0;
    while (i < column.size()) {
        const size_t k = layerRunEnd(column, i);
        const size_t run = k - i + 1;
        if (run == 1) {
            ++i;
        } else if (run % 2 == 0) {
            // i stays where it is, because the next run has moved down to it.
            column.erase(column.begin() + long(i), column.begin() + long(k) + 1);
        } else if (i % 2 == 0) {
            // The run starts with an entry: the lowest entry stays.
            column.erase(column.begin() + long(i) + 1, column.begin() + long(k) + 1);
            ++i;
        } else {
            // It starts with an exit: the highest exit stays.
            column.erase(column.begin() + long(i), column.begin() + long(k));
            ++i;
        }
    }
}

// Replaces or removes this set's columns by combine(this column, the other's column, out) where
// both have the key; keepUnmatched says whether a column the other lacks stays.
template <class Combine>
void combineSets(VoxelColumns& target, const VoxelColumns& other, bool keepUnmatched, Combine combine)
{
    VoxelColumn result;
    for (auto c = target.columns.begin(); c != target.columns.end();) {
        const auto match = other.columns.find(c->first);
        if (match == other.columns.end()) {
            c = keepUnmatched ? std::next(c) : target.columns.erase(c);
            continue;
        }
        combine(c->second, match->second, result);
        if (result.empty()) {
            c = target.columns.erase(c);
        } else {
            // The swap leaves the old column's buffer in result, for the next round to reuse.
            c->second.swap(result);
            ++c;
        }
    }
}

} // namespace

void VoxelColumns::permute(int x, int y, int z, int& u, int& v, int& w) const
{
    switch (axis) {
    case 1:
        u = y, v = z, w = x;
        break;
    case 2:
        u = z, v = x, w = y;
        break;
    default: u = x, v = y, w = z;
    }
}

bool VoxelColumns::isInside(int x, int y, int z) const
{
    int u, v, w;
    permute(x, y, z, u, v, w);
    const auto column = columns.find(columnKey(u, v));
    if (column == columns.end())
        return false;
    size_t below = 0;
    // A crossing exactly at the depth does not count. With crossings 2.5 and 5.5, w = 3 has one
    // below and is inside; w = 6 has two and is outside.
    const float depth = float(w);
    for (const float crossing : column->second) {
        if (!(crossing < depth))
            break;
        ++below;
    }
    return below % 2 == 1;
}

void VoxelColumns::quantizeLayers()
{
    for (auto c = columns.begin(); c != columns.end();) {
        VoxelColumn& column = c->second;
        quantizeColumn(column);
        for (size_t k = 0; k + 1 < column.size(); ++k)
            TAV_ASSERT(std::floor(column[k]) < std::floor(column[k + 1]));
        c = column.empty() ? columns.erase(c) : std::next(c);
    }
}

void VoxelColumns::toZMap(VoxelZMap& zm) const
{
    zm.axis = axis;
    zm.z.reserve(zm.z.size() + columns.size() * 2);
    for (const auto& [key, column] : columns) {
        const int u = columnU(key), v = columnV(key);
        for (const float crossing : column) {
            const int d = int(std::floor(crossing));
            TAV_ASSERT(float(d) <= crossing);
            // Two crossings in one layer would share this key and emplace would drop the second,
            // hence the need for quantised columns.
            const uint64_t cell = packVoxelKey(u, v, d);
            TAV_ASSERT(zm.z.find(cell) == zm.z.end());
            zm.z.emplace(cell, crossing);
        }
    }
}

void VoxelColumns::unite(VoxelColumns& other)
{
    VoxelColumn result;
    for (auto& [key, column] : columns) {
        const auto match = other.columns.find(key);
        if (match == other.columns.end())
            continue;
        uniteColumns(column, match->second, result);
        column.swap(result);
    }
    // Shared keys were merged above, so only columns this set lacks are moved over; the clear then
    // drops the emptied remains.
    for (auto& [key, column] : other.columns)
        if (columns.count(key) == 0)
            columns.emplace(key, std::move(column));
    other.columns.clear();
}

void VoxelColumns::intersect(const VoxelColumns& other) { combineSets(*this, other, false, intersectColumns); }

void VoxelColumns::subtract(const VoxelColumns& other) { combineSets(*this, other, true, subtractColumns); }

} // namespace tav
