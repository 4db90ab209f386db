#include "Scene/Elements/Mesh/Primitives/ShapeProfiles.h"

#include "Math/Angles.h"

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

constexpr float PROFILE_PI = float(PI);
// A quarter circle, or any arc of the rounded profiles, is laid out in eight steps.
constexpr int QUARTER_STEPS = 8;

// steps + 1 points of the circle of radius `radius` about `centre`, at the angles
// t = from + k (to - from) / steps from +z, with their outward normals (sin t, cos t).
void addArc(ShapeProfile& profile, const vec2& centre, float radius, float from, float to, int steps = QUARTER_STEPS)
{
    for (int k = 0; k <= steps; ++k) {
        const float t = from + float(k) * (to - from) / float(steps);
        const vec2 n(std::sin(t), std::cos(t));
        profile.addPoint(centre + n * radius, n);
    }
}

} // namespace

ShapeProfile sphereProfile(float r)
{
    ShapeProfile profile;
    addArc(profile, vec2(0, 0), r, 0.0f, PROFILE_PI, 2 * QUARTER_STEPS);
    return profile;
}

ShapeProfile capsuleProfile(float r, float h)
{
    ShapeProfile profile;
    addArc(profile, vec2(0, h), r, 0.0f, PROFILE_PI / 2.0f);
    addArc(profile, vec2(0, -h), r, PROFILE_PI / 2.0f, PROFILE_PI);
    return profile;
}

bool twoSphereProfile(float a, float b, float h, ShapeProfile& profile)
{
    profile = ShapeProfile();
    if (std::max(a, b) >= std::min(a, b) + 2.0f * h)
        return false;
    // The angle from +z at which the common tangent touches both circles; |b - a| < 2h here.
    const vec2 v = normalizedVector(vec2(2.0f * h, b - a));
    const float phi = std::acos(v.y / v.x);
    addArc(profile, vec2(0, h), a, 0.0f, phi);
    addArc(profile, vec2(0, -h), b, phi, PROFILE_PI);
    return true;
}

ShapeProfile coneProfile(float r, float h)
{
    const vec2 side = normalizedVector(vec2(2.0f * h, r));
    ShapeProfile profile;
    profile.addPoint(vec2(0, h));
    profile.addPoint(vec2(r, -h));
    profile.addPoint(vec2(0, -h));
    for (const vec2& n : {side, side, vec2(0, -1), vec2(0, -1)})
        profile.addNormal(n);
    return profile;
}

ShapeProfile roundedConeProfile(float r, float h, float c)
{
    const vec2 side = normalizedVector(vec2(2.0f * h, r));
    const float phi = std::atan2(side.x, side.y);
    ShapeProfile profile;
    addArc(profile, vec2(0, h), c, 0.0f, phi);
    addArc(profile, vec2(r, -h), c, phi, PROFILE_PI);
    profile.addPoint(vec2(0, -h - c), vec2(0, -1));
    return profile;
}

ShapeProfile cylinderProfile(float r, float h)
{
    ShapeProfile profile;
    for (const vec2& p : {vec2(0, h), vec2(r, h), vec2(r, -h), vec2(0, -h)})
        profile.addPoint(p);
    for (const vec2& n : {vec2(0, 1), vec2(0, 1), vec2(1, 0), vec2(1, 0), vec2(0, -1), vec2(0, -1)})
        profile.addNormal(n);
    return profile;
}

ShapeProfile roundedCylinderProfile(float r, float h, float c)
{
    ShapeProfile profile;
    profile.addPoint(vec2(0, h + c), vec2(0, 1));
    addArc(profile, vec2(r, h), c, 0.0f, PROFILE_PI / 2.0f);
    addArc(profile, vec2(r, -h), c, PROFILE_PI / 2.0f, PROFILE_PI);
    profile.addPoint(vec2(0, -h - c), vec2(0, -1));
    return profile;
}

ShapeProfile annulusProfile(float r1, float r2)
{
    ShapeProfile profile;
    profile.addPoint(vec2(r1, 0), vec2(0, 1));
    profile.addPoint(vec2(r2, 0), vec2(0, 1));
    return profile;
}

} // namespace tav
