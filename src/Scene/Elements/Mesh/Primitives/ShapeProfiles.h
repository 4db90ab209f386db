#pragma once

// The 2-D profiles that the revolution programs turn about the z axis: a point is (distance from the
// axis, height along it), a normal the same two components. Normals come one per point (shared by
// the segments that meet there) or split, two per segment in segment order (start, then end), which
// makes the joints sharp; a profile is split exactly when it has more normals than points.
//
// The builders are pure functions of their sizes; angles are single precision. Every profile stays
// within 20 points; the programs hold 40 of each.

#include "Assert.h"
#include "Math/Vector.h"

#include <array>

namespace tav {

class ShapeProfile {
public:
    // The revolution programs' array lengths ("points[40]", "normals[40]").
    static constexpr int CAPACITY = 40;

    void addPoint(const vec2& p, const vec2& n)
    {
        addPoint(p);
        addNormal(n);
    }
    // More than CAPACITY of either is a programming error.
    void addPoint(const vec2& p)
    {
        TAV_ASSERT(pointCount < CAPACITY);
        points[size_t(pointCount++)] = p;
    }
    void addNormal(const vec2& n)
    {
        TAV_ASSERT(normalCount < CAPACITY);
        normals[size_t(normalCount++)] = n;
    }

    bool split() const { return normalCount > pointCount; }
    // Profile segments; the draw makes one instance per segment.
    int segmentCount() const { return pointCount > 0 ? pointCount - 1 : 0; }

    std::array<vec2, CAPACITY> points;
    std::array<vec2, CAPACITY> normals;
    int pointCount = 0;
    int normalCount = 0;
};

// A sphere of radius r from the pole at +z to the one at -z: 17 points, 16 segments.
ShapeProfile sphereProfile(float r);
// A capsule along z: hemispheres of radius r about z = +h and z = -h joined by the straight part;
// 18 points, 17 segments.
ShapeProfile capsuleProfile(float r, float h);
// Two spheres, radius a about z = +h and b about z = -h, joined by their tangent cone; 18 points.
// False, with the profile left empty, when one sphere holds the other (max(a, b) >= min(a, b) + 2h):
// then the two-sphere form does not exist.
bool twoSphereProfile(float a, float b, float h, ShapeProfile& profile);
// A cone of base radius r at z = -h, apex at +h, with its base disc: 3 points, split normals.
ShapeProfile coneProfile(float r, float h);
// The cone with apex and rim rounded by circles of radius c; outer size r + c by 2h + 2c. 19 points.
ShapeProfile roundedConeProfile(float r, float h, float c);
// A closed cylinder of radius r from z = -h to +h: 4 points, split normals.
ShapeProfile cylinderProfile(float r, float h);
// The cylinder with rims rounded by circles of radius c; outer size r + c by 2h + 2c. 20 points.
ShapeProfile roundedCylinderProfile(float r, float h, float c);
// A flat ring between the radii in the plane z = 0 facing +z; a first radius of 0 makes a disc.
ShapeProfile annulusProfile(float r1, float r2);

} // namespace tav
