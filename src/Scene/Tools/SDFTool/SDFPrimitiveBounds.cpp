// Bounds of tav::SDFPrimitive: the box of each shape type, the arc of an open torus, the clip
// ranges, the shell and the linear and circular arrays, and the Bezier control points the Bezier
// shape's box is sampled from.

#include "Scene/Tools/SDFTool/SDFPrimitive.h"

#include "Math/BezierBounds.h"
#include "OpenGL/Passes/Rendering.h"

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

// A quarter turn in single precision, as the shaders compare it.
constexpr float QUARTER_TURN_F = 1.5707964f;
// For the stored torus, whose angle is in degrees; the arc shape 14 already holds radians.
constexpr double DEGREES_TO_RADIANS = 3.14159265358979323846 / 180.0;

Box halfExtentBox(float x, float y, float z) { return Box(dvec3(-x, -y, -z), dvec3(x, y, z)); }

// Two spheres joined by a cone: radius r0 at x = -z, radius r1 at x = +z.
Box twoSphereBounds(float r0, float r1, float z)
{
    // Both ends are compared on both sides because one sphere can reach past the other: with r0 =
    // 3, r1 = 0.5 and z = 1, the right edge is max(1.5, 2) = 2, set by the left sphere.
    return Box(dvec3(std::min(z - r1, -z - r0), std::min(-r1, -r0), std::min(-r1, -r0)),
               dvec3(std::max(z + r1, r0 - z), std::max(r1, r0), std::max(r1, r0)));
}

// A torus arc of radius r and tube radius h over the half angle whose sine (or 1 beyond a quarter
// turn) is s and whose cosine is c, symmetric about the y axis.
template <class S>
Box arcBounds(S r, S h, S s, S c)
{
    // The arc's top is at y = r and its ends are at y = r * c. With r = 2, h = 0.5 and a half
    // angle of 60 degrees, y runs from 1 - 0.5 = 0.5 to 2.5. Past a quarter turn the arc contains
    // its widest points, hence s = 1 there.
    return Box(dvec3(-r * s - h, std::min(r, r * c) - h, -h), dvec3(r * s + h, std::max(r, r * c) + h, h));
}

bool emptiesAnAxis(const Box& box)
{
    // An axis of zero width counts as emptied, not only an inverted one.
    return box.min.x >= box.max.x || box.min.y >= box.max.y || box.min.z >= box.max.z;
}

double limited(double value) { return std::clamp(value, -Box::EMPTY, Box::EMPTY); }

// The coordinate axes (u, v) of the plane of a circular array about x (kind 2), y (4) or z (6);
// false for any other kind.
bool circularPlane(int arrayKind, int& u, int& v)
{
    // Each pair follows the cyclic order x, y, z, so a positive angle turns u towards v,
    // right-handed about the array's axis. For an unknown kind u and v stay untouched.
    switch (arrayKind) {
    case 2: u = 1, v = 2; return true;
    case 4: u = 2, v = 0; return true;
    case 6: u = 0, v = 1; return true;
    default: return false;
    }
}

SDFPrimitive::PlaneBox planeBoxOf(const Box& box, int u, int v)
{
    // Sorting each pair gives the rotation code ordered ranges even when the box is inverted on an
    // axis.
    return {limited(std::min(box.min[u], box.max[u])), limited(std::min(box.min[v], box.max[v])),
            limited(std::max(box.min[u], box.max[u])), limited(std::max(box.min[v], box.max[v]))};
}

// Cubic Bernstein weights.
double b0(double t) { return (1 - t) * (1 - t) * (1 - t); }
double b1(double t) { return 3 * (1 - t) * (1 - t) * t; }
double b2(double t) { return 3 * (1 - t) * t * t; }
double b3(double t) { return t * t * t; }

} // namespace

Box SDFPrimitive::typeBounds() const
{
    // The dimensions are full sizes, so the cases below work with halves, kept in float until the
    // box is built.
    const float R = dims.x / 2, H = dims.y / 2, Z = dims.z / 2;
    Box box;
    switch (shape) {
    case SPHERE_SHAPE: box = halfExtentBox(R, R, R); break;
    case 1:
    case 2: box = halfExtentBox(R, H, Z); break;
    case 3: box = halfExtentBox(R, R, H); break;
    case TORUS_SHAPE: box = halfExtentBox(R + H, R + H, H); break;
    case 5: box = halfExtentBox(Z + R + H, R + H, H); break;
    case LEGACY_CAPSULE_SHAPE: box = halfExtentBox(R + H, R, R); break;
    case CAPSULE_SHAPE:
    case BENT_CAPSULE_OTHER_SHAPE: box = twoSphereBounds(R, H, Z); break;
    case BENT_CAPSULE_SHAPE: {
        // The joint: its distance from the axis plus its radius, around its position on x.
        box = twoSphereBounds(R, H, Z);
        const vec4& joint = bezier[0];
        const float E = joint.y + joint.z;
        box.extend(Box(dvec3(joint.x - E, -E, -E), dvec3(joint.x + E, E, E)));
        break;
    }
    case HELIX_CIRCLE_SHAPE: box = halfExtentBox(R + Z, R + Z, H); break;
    case HELIX_SEGMENT_SHAPE:
    case HELIX_BOX_SHAPE: {
        // The profile's x is added in full, not halved like the dimensions.
        const float extent = R + profile.x + Z;
        box = halfExtentBox(extent, extent, H);
        break;
    }
    case BEZIER_SHAPE: {
        const std::array<vec4, 4> points = bezierPoints();
        const dvec4 controls[4] = {dvec4(points[0]), dvec4(points[1]), dvec4(points[2]), dvec4(points[3])};
        // The box depends on the renderer's current segment setting as well as on the record, so
        // it can change when that setting does.
        box = cubicBezierBounds(controls, Rendering::instance().SDFSegments, dims.x);
        break;
    }
    case TORUS_ARC_SHAPE: {
        const float half = dims.z / 2;
        box = arcBounds<float>(R, H, half < QUARTER_TURN_F ? std::sin(half) : 1.0f, std::cos(half));
        break;
    }
    // Returns the default-constructed box directly, without applying centerOffset.
    default: return box;
    }
    box.min += dvec3(centerOffset);
    box.max += dvec3(centerOffset);
    return box;
}

Box SDFPrimitive::torusArcBounds() const
{
    const double R = dims.x / 2, H = dims.y / 2;
    // With dims (2, 0.5, 240) the half angle is 120 degrees and its cosine -0.5, so x spans -1.25
    // to 1.25 and y spans -0.75 to 1.25.
    const double half = (dims.z / 2) * DEGREES_TO_RADIANS;
    return arcBounds<double>(R, H, dims.z < 180.0f ? std::sin(half) : 1.0, std::cos(half));
}

Box SDFPrimitive::localBounds() const
{
    return shape == TORUS_SHAPE && dims.z < FULL_TORUS_ANGLE ? torusArcBounds() : typeBounds();
}

Box SDFPrimitive::bounds(bool withShell, bool arcExact) const
{
    Box box = arcExact ? localBounds() : typeBounds();
    if (withShell)
        growByShell(box);
    return box;
}

void SDFPrimitive::growByShell(Box& box) const
{
    // A thickness of 0.2 grows the box by 0.2 in mode 2 and by 0.1 in mode 3; other modes leave it
    // alone.
    if (shellMode == OUTER_SHELL)
        box.grow(shellThickness);
    else if (shellMode == SYMMETRIC_SHELL)
        box.grow(shellThickness * 0.5f);
}

Box SDFPrimitive::shellBounds() const
{
    Box out = localBounds();
    // The closed shape is the reference, so the clip planes and array spacing of a torus do not
    // move as its arc opens.
    const Box reference = typeBounds();
    if (clipShell == 0) {
        out = clipBounds(out, reference);
        // Returning before the shell is added matters: growing an emptied axis could give it a
        // positive width again.
        if (emptiesAnAxis(out))
            return out;
    }
    growByShell(out);
    // Here the clip cuts the shell too, so its fractions are measured on the reference grown by
    // the same shell. With clipShell 0 the shell was added after the cut and may extend past the
    // clip planes.
    if (clipShell == 1) {
        Box shell = reference;
        growByShell(shell);
        out = clipBounds(out, shell);
        if (emptiesAnAxis(out))
            return out;
    }
    return expandBoundsForArray(out, reference);
}

Box SDFPrimitive::clipBounds(const Box& box, const Box& reference) const
{
    // The full range skips the intersection altogether, so the box comes back unchanged even where
    // it exceeds the reference.
    if (clipMin == vec3(-1, -1, -1) && clipMax == vec3(1, 1, 1))
        return box;
    Box clipped = box;
    for (int k = 0; k < 3; ++k) {
        const double lo = reference.min[k], extent = reference.max[k] - lo;
        // Maps -1..1 onto the reference: for a reference from -2 to 2, a clipMin of -0.5 gives -2
        // + 0.25 * 4 = -1. Sorting a and b below accepts a reversed clip range; a range that
        // misses the box leaves min above max, which shellBounds detects.
        const double a = lo + (double(clipMin[k]) + 1) * 0.5 * extent;
        const double b = lo + (double(clipMax[k]) + 1) * 0.5 * extent;
        clipped.min[k] = std::max(box.min[k], std::min(a, b));
        clipped.max[k] = std::min(box.max[k], std::max(a, b));
    }
    return clipped;
}

bool SDFPrimitive::hasLinearArray() const
{
    return arrayKind == LINEAR_ARRAY && (arrayCount[0] >= 2 || arrayCount[1] >= 2 || arrayCount[2] >= 2);
}

bool SDFPrimitive::hasCircularArray() const { return arrayKind != LINEAR_ARRAY && circularCount >= 2; }

vec3 SDFPrimitive::arrayCenterOffset() const
{
    const bool linearInactive =
        arrayKind == LINEAR_ARRAY && arrayCount[0] <= 1 && arrayCount[1] <= 1 && arrayCount[2] <= 1;
    if (linearInactive || (arrayKind != LINEAR_ARRAY && circularCount <= 1))
        return vec3();
    vec3 offset;
    for (int k = 0; k < 3; ++k) {
        const int n = arrayCount[size_t(k)];
        // Equals (n - 1) / 2 in steps: 3 copies give 1, and 4 copies give 0.5 + 1 = 1.5.
        offset[k] = float((n - 1) & 1) * 0.5f + float((n - 1) / 2);
    }
    return offset;
}

Box SDFPrimitive::expandBoundsForArray(const Box& box, const Box& reference) const
{
    Box grown = box;
    if (hasLinearArray()) {
        const vec3 offset = arrayCenterOffset();
        for (int k = 0; k < 3; ++k) {
            // The step counts in half extents of a centred reference: for -1..1, 3 copies and a
            // step of 2, each side grows by 1 * 2 * 1, giving -3..3, three copies side by side.
            const float steps = offset[k] * arrayStep[k];
            grown.min[k] += steps * reference.min[k];
            grown.max[k] += steps * reference.max[k];
        }
        return grown;
    }
    int u = 0, v = 0;
    if (!hasCircularArray() || !circularPlane(arrayKind, u, v))
        return grown;
    // Only the array's plane changes; the extent along the rotation axis is the same for each
    // copy.
    const PlaneBox copies = circularArrayBounds(planeBoxOf(box, u, v), planeBoxOf(reference, u, v));
    grown.min[u] = copies.minU;
    grown.max[u] = copies.maxU;
    grown.min[v] = copies.minV;
    grown.max[v] = copies.maxV;
    return grown;
}

SDFPrimitive::PlaneBox SDFPrimitive::circularArrayBounds(PlaneBox a, const PlaneBox& b) const
{
    // Moves the first copy out along u by arrayRadius half extents of the reference, before any
    // rotation about the origin.
    const double shift = (b.maxU - b.minU) * arrayRadius * 0.5;
    a.minU += shift;
    a.maxU += shift;
    // The angle is spread over the gaps between copies, so the first and last sit at its two ends:
    // 5 copies over a full turn are a quarter turn apart and the last lands on the first. Needs a
    // circularCount of at least 2, which hasCircularArray ensures for the call above.
    const double step = arrayAngle / float(circularCount - 1);
    const double c = std::cos(step), s = std::sin(step);
    double corners[4][2] = {{a.minU, a.minV}, {a.maxU, a.minV}, {a.maxU, a.maxV}, {a.minU, a.maxV}};
    for (int copy = 1; copy < circularCount; ++copy)
        for (auto& corner : corners) {
            // Corners accumulate the rotation from copy to copy. Both new coordinates are computed
            // before either is stored, since each needs the old pair.
            const double u = corner[0] * c - corner[1] * s, v = corner[0] * s + corner[1] * c;
            corner[0] = u;
            corner[1] = v;
            a.minU = std::min(a.minU, u), a.maxU = std::max(a.maxU, u);
            a.minV = std::min(a.minV, v), a.maxV = std::max(a.maxV, v);
        }
    return a;
}

Box SDFPrimitive::arrayBounds() const
{
    // Ignores the clip ranges, unlike shellBounds.
    Box box = localBounds();
    growByShell(box);
    return expandBoundsForArray(box, typeBounds());
}

std::array<vec4, 4> SDFPrimitive::bezierPoints() const
{
    // Solved in double precision and narrowed to float only at the end.
    const std::array<dvec4, 4> controls =
        bezierControlPointsFromCurvePoints({dvec4(bezier[0]), dvec4(bezier[1]), dvec4(bezier[2]), dvec4(bezier[3])});
    std::array<vec4, 4> points;
    for (size_t i = 0; i < 4; ++i)
        points[i] = vec4(controls[i]);
    return points;
}

std::array<dvec4, 4> bezierControlPointsFromCurvePoints(const std::array<dvec4, 4>& P)
{
    const double c = length(P[0].xyz() - P[1].xyz()), o = length(P[1].xyz() - P[2].xyz()),
                 m = length(P[2].xyz() - P[3].xyz());
    const double S = c + o + m;
    // Chords of 1, 2 and 1 give t1 = 0.25 and t2 = 0.75, the fractions of the total length at
    // which the curve passes the inner points.
    const double t1 = c / S, t2 = 1 - m / S;
    // Determinant of the two equations b1(t) * C1 + b2(t) * C2 = F or G, at t1 and t2, solved
    // below by Cramer's rule. It is zero when t1 equals t2 or either is 0 or 1, so neighbouring
    // points must be distinct.
    const double L = b1(t1) * b2(t2) - b1(t2) * b2(t1);
    const dvec3 F = P[1].xyz() - b0(t1) * P[0].xyz() - b3(t1) * P[3].xyz();
    const dvec3 G = P[2].xyz() - b0(t2) * P[0].xyz() - b3(t2) * P[3].xyz();
    // For the default curve t1 = 0.3, t2 = 0.7 and F.x = -0.042, which puts C1.x at about -0.167
    // and C2.x at 0.167.
    const dvec3 C1 = (F * b2(t2) - G * b2(t1)) / L;
    const dvec3 C2 = (G * b1(t1) - F * b1(t2)) / L;
    return {P[0], dvec4(C1.x, C1.y, C1.z, P[1].w), dvec4(C2.x, C2.y, C2.z, P[2].w), P[3]};
}

} // namespace tav
