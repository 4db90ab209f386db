/*
 * Finds a plane normal in closed form, from one cross product for a triangle and from scatter
 * cofactors otherwise, both ending in the same guarded normalisation.
 */
#include "OpenGL/Voxel/PlaneNormal.h"

#include <cmath>

namespace tav {

namespace {

vec3 normalizedInDouble(const dvec3& n)
{
    const double squared = dot(n, n);
    // Collinear or coincident points can give a zero vector, returned unscaled so that no division
    // by zero yields NaN.
    return vec3(squared > 1e-20 ? n / std::sqrt(squared) : n);
}

} // namespace

vec3 planeNormal(const vec3* points, size_t count)
{
    if (count == 3)
        return normalizedInDouble(dvec3(cross(points[1] - points[0], points[2] - points[0])));
    dvec3 centroid;
    for (size_t i = 0; i < count; ++i)
        centroid += dvec3(points[i]);
    if (count > 0)
        centroid /= double(count);
    double xx = 0, xy = 0, xz = 0, yy = 0, yz = 0, zz = 0;
    for (size_t i = 0; i < count; ++i) {
        const dvec3 r = dvec3(points[i]) - centroid;
        xx += r.x * r.x;
        xy += r.x * r.y;
        xz += r.x * r.z;
        yy += r.y * r.y;
        yz += r.y * r.z;
        zz += r.z * r.z;
    }
    const double detX = yy * zz - yz * yz, detY = xx * zz - xz * xz, detZ = xx * yy - xy * xy;
    dvec3 n;
    // Each branch takes one cofactor row of the scatter matrix, the largest determinant losing
    // least to cancellation. Points spread over z = 0 leave only detZ nonzero, giving (0, 0,
    // detZ).
    if (detX > detZ && detX > detY)
        n = dvec3(detX, xz * yz - xy * zz, xy * yz - xz * yy);
    else if (!(detX > detZ) && detZ > detY)
        n = dvec3(xy * yz - xz * yy, xy * xz - yz * xx, detZ);
    else
        n = dvec3(xz * yz - xy * zz, detY, xy * xz - yz * xx);
    return normalizedInDouble(n);
}

} // namespace tav
