/*
 * Finds crossings by lattice point: key reorders (x, y, z) into the axis's column and depth order,
 * and point puts the stored crossing back in place of the depth coordinate.
 */
#include "OpenGL/Voxel/VoxelZMap.h"

#include "Assert.h"

namespace tav {

uint64_t VoxelZMap::key(int a, int b, int c) const
{
    switch (axis) {
    case 1: return packVoxelKey(b, c, a);
    case 2: return packVoxelKey(c, a, b);
    default: return packVoxelKey(a, b, c);
    }
}

vec3 VoxelZMap::point(int a, int b, int c) const
{
    const auto p = z.find(key(a, b, c));
    TAV_ASSERT(p != z.end());
    switch (axis) {
    case 1: return vec3(p->second, float(b), float(c));
    case 2: return vec3(float(a), p->second, float(c));
    default: return vec3(float(a), float(b), p->second);
    }
}

} // namespace tav
