/*
 * Evaluates a whole SDF group at one point, without any state between calls. groupValue takes each
 * slot through primitiveUnscaled, which moves the point into local space, folds arrays, measures
 * the shape and applies shell and clip. combineValue merges that distance into the value so far
 * and uses the weight and the winner reported by combine to mix materials and choose the id. Slots
 * are taken in order as a left fold, or through a stack when the group has operations. Several
 * codes share one integer in a slot, so its setters replace only their own bits.
 */
#pragma once

// What the SDF group programs compute at one point, on the CPU in float as the GPU does: one
// primitive slot as the programs receive it (the uniform arrays' content), the distance of a
// primitive, the combine rules with their id and material weights, the left fold and the
// operation program. The tests compare the voxel programs' output against it.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tav::test {

using Vec3f = std::array<float, 3>;
using Vec4f = std::array<float, 4>;

// One primitive slot: the arrays of the programs, element by element.
struct SDFSlot {
    // Group space to local: the 3x3 part as rows of the row-vector convention, then the translation.
    std::array<float, 12> transform = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    Vec4f sphere = {0, 0, 0, 1e6f};
    // The id; the shape code in the low 16 bits with the clip bits above it; one byte each for
    // combine code, shell mode, joint and array kind; and last the bits of a float, the second
    // joint size.
    std::array<int32_t, 4> ids = {1, 0, 0, 0};
    // Half sizes whose meaning depends on the shape. The fourth is the edge rounding of boxes and
    // cylinders but the number of turns of a helix.
    Vec4f dimsR = {0.5f, 0.5f, 0.5f, 0.0f};
    // The scale applied to the distance, the blend radius, half the shell thickness and the first
    // joint size.
    Vec4f dimsAux = {1, 0, 0, 0};
    // Spacing per axis for a grid. A circular array reads the angle between copies, the angle up
    // to which copies are chosen, and in the last place the ring's radius.
    Vec4f step = {0, 0, 0, 0};
    // Copies per axis for a grid; the last entry is the highest copy index of a circular array, so
    // n[3] = 5 allows six copies.
    std::array<int32_t, 4> n = {1, 1, 1, 1};
    // The clip box's centre; the fourth value is the radial half width of a helix section, and
    // clip1 holds the half height in the same place.
    Vec4f clip0 = {-1, -1, -1, 0.1f};
    Vec4f clip1 = {1, 1, 1, 0.1f};
    std::array<float, 16> bezier = {}; // four columns: control points x, y, z, radius
    Vec4f color = {1, 1, 1, 1};
    Vec4f light = {0, 0, 0, 0};
    // The third value scales how far the material weight departs from an even mix, see
    // combineValue.
    Vec3f roughMetalFalloff = {0.5f, 0.5f, 1.0f};

    SDFSlot& shape(int code)
    {
        ids[1] = (ids[1] & ~0xFFFF) | code;
        return *this;
    }
    SDFSlot& combine(int code)
    {
        ids[2] = (ids[2] & ~0xFF) | code;
        return *this;
    }
    SDFSlot& shell(int mode, float halfThickness)
    {
        ids[2] = (ids[2] & ~0xFF00) | (mode << 8);
        dimsAux[2] = halfThickness;
        return *this;
    }
    SDFSlot& joint(int kind, float first, float second)
    {
        ids[2] = (ids[2] & ~0xFF0000) | (kind << 16);
        dimsAux[3] = first;
        // The float's bits are copied unchanged, as the array is integer; combine copies them back
        // the same way.
        std::memcpy(&ids[3], &second, 4);
        return *this;
    }
    SDFSlot& arrayKind(int kind)
    {
        // Unsigned arithmetic keeps a kind of 128 or more from shifting into the sign bit.
        ids[2] = int32_t((uint32_t(ids[2]) & 0x00FFFFFFu) | (uint32_t(kind) << 24));
        return *this;
    }
    // Bits 16-17 of ids.y: 1 clips the shape, 3 the shell.
    SDFSlot& clip(int bits, Vec3f centre, Vec3f halfSize)
    {
        ids[1] = (ids[1] & 0xFFFF) | (bits << 16);
        // The fourth components belong to the helix section, so they are carried over.
        clip0 = {centre[0], centre[1], centre[2], clip0[3]};
        clip1 = {halfSize[0], halfSize[1], halfSize[2], clip1[3]};
        return *this;
    }
    SDFSlot& translated(float x, float y, float z)
    {
        // Group to local: subtract the primitive's place.
        transform[9] = -x;
        // The offset is added after the rotation, so x, y, z are the place in group space only
        // while the 3x3 part is the identity.
        transform[10] = -y;
        transform[11] = -z;
        return *this;
    }
};

struct SDFGroupReference {
    // Must not be empty: groupValue reads the first slot unconditionally. The order is the order
    // of evaluation.
    std::vector<SDFSlot> primitives;
    // Each entry names the slot after which it runs and the slot whose joint, combine code and
    // radius it uses. Entries are sorted by the first, and there must be one fewer than slots.
    std::vector<std::array<int32_t, 2>> ops; // empty: the left fold
    int bezierSegments = 8;
    bool pbr = false; // Paint 16 and 17 blend in the material programs
};

// ---- one primitive --------------------------------------------------------------------------------------

inline float length3(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }
inline float length2(float x, float y) { return std::sqrt(x * x + y * y); }
inline float clampf(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }
inline float mixf(float a, float b, float t) { return a + (b - a) * t; }
// Rounds down, so the result takes the sign of y: -1 modulo 6.28 is 5.28, where std::fmod would
// give -1.
inline float glslMod(float x, float y) { return x - y * std::floor(x / y); }
// GLSL's round may go either way at .5; the tests keep away from halves.
inline float roundf_(float x) { return std::round(x); }

// Outside, only the axes that stick out count; inside, the nearest face decides. For a half size
// of 1, (2, 2, 0) gives 1.414 and the centre gives -1.
inline float boxDistance(Vec3f q, Vec3f h)
{
    const float ux = std::fabs(q[0]) - h[0], uy = std::fabs(q[1]) - h[1], uz = std::fabs(q[2]) - h[2];
    return length3(std::max(ux, 0.0f), std::max(uy, 0.0f), std::max(uz, 0.0f))
        + std::min(std::max(ux, std::max(uy, uz)), 0.0f);
}

// Moves the point into the frame of the nearest copy, so the shape needs measuring only once
// however many copies there are.
inline Vec3f arrayFold(Vec3f q, int kind, const Vec4f& step, const std::array<int32_t, 4>& n)
{
    if (kind == 1) {
        for (int axis = 0; axis < 3; ++axis) {
            const int count = n[size_t(axis)];
            // A single copy needs no fold, and its step may be 0, which must not reach the
            // division below.
            if (count < 2)
                continue;
            const float s = step[size_t(axis)];
            // An even count has no copy at the centre, so the grid is shifted by half a step. With
            // count 4 and step 2 the index runs from -1 to 2 and the copies sit at -3, -1, 1 and
            // 3; count 3 gives -2, 0 and 2.
            const float even = float((count + 1) & 1);
            const float shifted = q[size_t(axis)] + even * s * 0.5f;
            q[size_t(axis)] =
                shifted - s * clampf(roundf_(shifted / s), -float(count / 2) + even, float(count / 2));
        }
        return q;
    }
    if (kind != 2 && kind != 4 && kind != 6)
        return q;
    // The plane of the turn: (y, z), (z, x) or (x, y).
    const int first = kind == 2 ? 1 : kind == 4 ? 2 : 0;
    const int second = kind == 2 ? 2 : kind == 4 ? 0 : 1;
    float vx = q[size_t(first)], vy = q[size_t(second)];
    // atan2 returns negative angles for the lower half; they are lifted by a full turn so that
    // copies are counted from 0 upwards.
    float a = std::atan2(vy, vx);
    if (vy < 0.0f)
        a += 6.28318530717959f;
    // Beyond this limit the point is not turned, so it is measured against the copy at angle 0.
    if (a < step[1]) {
        a = step[0] * clampf(roundf_(a / step[0]), 0.0f, float(n[3]));
        const float c = std::cos(a), s = std::sin(a);
        // Turns the point back by the copy's angle: with copies every 90 degrees, a point at 100
        // degrees ends up at 10.
        const float x = vx * c + vy * s, y = vy * c - vx * s;
        vx = x;
        vy = y;
    }
    vx -= step[3];
    q[size_t(first)] = vx;
    q[size_t(second)] = vy;
    return q;
}

// The distance to two spheres and the cone touching both, solved in the plane through the axis and
// the point.
inline float roundCone(Vec3f p, Vec3f a, float ra, Vec3f b, float rb)
{
    const Vec3f axis = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float l = length3(axis[0], axis[1], axis[2]);
    const Vec3f pa = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    // One sphere holds the other, so no cone touches both. This also catches ends that coincide,
    // where l is 0 and the divisions below would fail.
    if (std::fabs(ra - rb) >= l)
        return std::min(length3(pa[0], pa[1], pa[2]) - ra, length3(p[0] - b[0], p[1] - b[1], p[2] - b[2]) - rb);
    const Vec3f dir = {axis[0] / l, axis[1] / l, axis[2] / l};
    const float x = pa[0] * dir[0] + pa[1] * dir[1] + pa[2] * dir[2];
    const float y = length3(pa[0] - dir[0] * x, pa[1] - dir[1] * x, pa[2] - dir[2] * x);
    const float s = (ra - rb) / l, c = std::sqrt(1.0f - s * s);
    // Position along the line that touches both spheres, measured from its contact point on the
    // first; the second contact lies at l * c. Before, beyond and between them the first sphere,
    // the second sphere and the cone are nearest.
    const float along = (x - ra * s) * c - (y - ra * c) * s;
    if (along < 0.0f)
        return length2(x, y) - ra;
    if (along > l * c)
        return length2(x - l, y) - rb;
    return x * s + y * c - ra;
}

// Approximates the curve by a chain of round cones and takes the nearest. More segments follow the
// curve more closely.
inline float bezierTube(Vec3f q, const std::array<float, 16>& bez, int segments)
{
    segments = std::max(segments, 1);
    auto point = [&](float t) {
        const float u = 1.0f - t;
        // The cubic Bernstein weights; they sum to 1, and the radius in the fourth component is
        // blended like the position.
        const float w[4] = {u * u * u, 3.0f * u * u * t, 3.0f * u * t * t, t * t * t};
        Vec4f r = {0, 0, 0, 0};
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                r[size_t(k)] += bez[size_t(4 * c + k)] * w[c];
        return r;
    };
    Vec4f previous = {bez[0], bez[1], bez[2], bez[3]};
    float d = 1e20f;
    for (int i = 1; i <= segments; ++i) {
        const Vec4f next = point(float(i) / float(segments));
        d = std::min(d, roundCone(q, {previous[0], previous[1], previous[2]}, previous[3],
                                  {next[0], next[1], next[2]}, next[3]));
        previous = next;
    }
    return d;
}

inline float cross2(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }

inline float bentCapsule(Vec3f q, const Vec4f& h, Vec3f arc, bool convex)
{
    // The shape is a solid of revolution about x, so y and z reduce to the distance from that
    // axis.
    const float px = q[0], py = length2(q[1], q[2]);
    const float toFirst = length2(px + h[2], py) - h[0], toSecond = length2(px - h[2], py) - h[1];
    const float cx = arc[0], cy = arc[1];
    const float ax = -h[2] - cx, ay = -cy, bx = h[2] - cx, by = -cy, tx = px - cx, ty = py - cy;
    // The sign of this turn says on which side of the capsule the arc's centre lies; multiplying
    // by it makes the two tests below hold for either side.
    const float turn = cross2(ax, ay, bx, by);
    const bool pastFirst = cross2(ax, ay, tx, ty) * turn < 0.0f;
    const bool pastSecond = cross2(tx, ty, bx, by) * turn < 0.0f;
    if (convex) {
        if (pastFirst)
            return toFirst;
        if (pastSecond)
            return toSecond;
        return length2(tx, ty) - arc[2];
    }
    const float baseX = 2.0f * h[2];
    const bool inside = !pastFirst && !pastSecond
        && cross2(baseX, 0.0f, px + h[2], py) * cross2(baseX, 0.0f, cx + h[2], cy) >= 0.0f;
    // arc[2] is negative for this direction. With -0.6, a point 0.5 from the centre is 0.1 outside
    // the surface, and one 0.7 away is 0.1 inside.
    if (inside)
        return -arc[2] - length2(tx, ty);
    return std::min(toFirst, toSecond);
}

inline std::array<float, 2> helixSection(Vec3f q, const Vec4f& d)
{
    // Angle per unit of z: over the full height of 2 * d[1] this makes d[3] full turns. Neither
    // value may be 0.
    const float w = d[3] * 3.14159265358979f / d[1];
    // The angle from the nearest strand, between -pi and pi; dividing it by w turns it into an
    // offset along z.
    const float a = glslMod(std::atan2(q[1], q[0]) - w * q[2], 6.28318530717959f) - 3.14159265358979f;
    return {length2(q[0], q[1]) - d[0], a / w};
}

inline float shapeDistance(Vec3f q, int shape, const Vec4f& d, float ex, float ey, const std::array<float, 16>& bez,
                           int segments)
{
    switch (shape) {
    case 0: return length3(q[0], q[1], q[2]) - d[0];
    case 1: {
        // A first-order estimate: it is 0 exactly on the surface, where k is 1, but only
        // approximates the distance elsewhere.
        const float k = length3(q[0] / d[0], q[1] / d[1], q[2] / d[2]);
        return k * (k - 1.0f) / length3(q[0] / (d[0] * d[0]), q[1] / (d[1] * d[1]), q[2] / (d[2] * d[2]));
    }
    case 2: {
        // The box is shrunk by the rounding, and the same amount is taken off the distance at the
        // end, so the outer size stays d[0] to d[2].
        const float ux = std::fabs(q[0]) - d[0] + d[3], uy = std::fabs(q[1]) - d[1] + d[3],
                    uz = std::fabs(q[2]) - d[2] + d[3];
        return length3(std::max(ux, 0.0f), std::max(uy, 0.0f), std::max(uz, 0.0f))
            + std::min(std::max(ux, std::max(uy, uz)), 0.0f) - d[3];
    }
    case 3: {
        const float ux = length2(q[0], q[1]) - d[0] + d[3], uy = std::fabs(q[2]) - d[1] + d[3];
        return std::min(std::max(ux, uy), 0.0f) + length2(std::max(ux, 0.0f), std::max(uy, 0.0f)) - d[3];
    }
    case 4: return length2(length2(q[0], q[1]) - d[0], q[2]) - d[1];
    case 5: {
        // A torus cut in half and pulled apart along x by d[2] on each side, with straight pieces
        // between.
        const float rx = std::max(std::fabs(q[0]) - d[2], 0.0f);
        return length2(length2(rx, q[1]) - d[0], q[2]) - d[1];
    }
    case 6: return length3(q[0] - clampf(q[0], -d[1], d[1]), q[1], q[2]) - d[0];
    case 7: {
        const float dr = d[1] - d[0];
        // On a sloped side the nearest axis point lies towards the thicker end, by m. The radii
        // must differ by less than the length 2 * d[2], or the root has no real value.
        const float m = dr * std::sqrt((q[1] * q[1] + q[2] * q[2]) / (4.0f * d[2] * d[2] - dr * dr));
        const float x = clampf(q[0] + m, -d[2], d[2]);
        return length3(q[0] - x, q[1], q[2]) - mixf(d[0], d[1], x / (2.0f * d[2]) + 0.5f);
    }
    case 8:
    case 9: return bentCapsule(q, d, {bez[0], bez[1], bez[2]}, shape == 8);
    case 10: {
        const auto h = helixSection(q, d);
        // The tube is cut flat at the top and bottom.
        return std::max(length2(h[0], h[1]) - d[2], std::fabs(q[2]) - d[1]);
    }
    case 11: {
        const auto h = helixSection(q, d);
        return std::max(length2(h[0] - clampf(h[0], -ex, ex), h[1]) - d[2], std::fabs(q[2]) - d[1]);
    }
    case 12: {
        const auto h = helixSection(q, d);
        const float ux = std::fabs(h[0]) - ex + d[2], uy = std::fabs(h[1]) - ey + d[2];
        return std::max(length2(std::max(ux, 0.0f), std::max(uy, 0.0f)) + std::min(std::max(ux, uy), 0.0f) - d[2],
                        std::fabs(q[2]) - d[1]);
    }
    case 13: return bezierTube(q, bez, segments);
    case 14: {
        // d[2] is half the arc's angle, measured from the y axis; the mirror in x covers the other
        // half. Past the end, k projects the point onto the direction of the end point, and the
        // root is the law of cosines.
        const float sx = std::sin(d[2]), cy = std::cos(d[2]);
        const float x = std::fabs(q[0]);
        const float k = cy * x > sx * q[1] ? x * sx + q[1] * cy : length2(x, q[1]);
        return std::sqrt(x * x + q[1] * q[1] + q[2] * q[2] + d[0] * (d[0] - 2.0f * k)) - d[1];
    }
    // Far enough away that an unknown shape does not show up in a union.
    default: return 1000.0f;
    }
}

// Turns the solid into a wall of thickness 2 * t. With t = 0.1 the wall lies between distances
// -0.2 and 0 for mode 1, 0 and 0.2 for mode 2, and -0.1 and 0.1 for mode 3.
inline float shell(float d, int mode, float t)
{
    switch (mode) {
    case 1: return std::fabs(d + t) - t;
    case 2: return std::fabs(d - t) - t;
    case 3: return std::fabs(d) - t;
    default: return d;
    }
}

// The primitive's distance at the group-space point p, before its scale.
inline float primitiveUnscaled(const SDFSlot& s, Vec3f p, int segments)
{
    const auto& m = s.transform;
    Vec3f q;
    for (int i = 0; i < 3; ++i)
        q[size_t(i)] = p[0] * m[size_t(i)] + p[1] * m[size_t(3 + i)] + p[2] * m[size_t(6 + i)] + m[size_t(9 + i)];
    q = arrayFold(q, (s.ids[2] >> 24) & 0xFF, s.step, s.n);
    float d = shapeDistance(q, s.ids[1] & 0xFFFF, s.dimsR, s.clip0[3], s.clip1[3], s.bezier, segments);
    const int clip = (s.ids[1] >> 16) & 3;
    // The box is tested at the folded point, so every copy of an array is cut alike.
    auto clipped = [&](float value) {
        return std::max(value, boxDistance({q[0] - s.clip0[0], q[1] - s.clip0[1], q[2] - s.clip0[2]},
                                           {s.clip1[0], s.clip1[1], s.clip1[2]}));
    };
    // Clipping before the shell gives the cut faces a wall too; clipping after it cuts the wall
    // open.
    if (clip == 1)
        d = clipped(d);
    d = shell(d, (s.ids[2] >> 8) & 0xFF, s.dimsAux[2]);
    if (clip == 3)
        d = clipped(d);
    return d;
}

// ---- combining ------------------------------------------------------------------------------------------

struct SDFValueReference {
    float d = 0.0f;
    int32_t id = 0;
    Vec4f color = {};
    Vec4f light = {};
    std::array<float, 2> roughMetal = {};
};

// h is the share of x: 1 once x leads by r, 0 once y does. Where both are equal the result lies r
// / 4 above them, and r must be positive.
inline float smoothMax(float x, float y, float r, float& h)
{
    h = clampf(0.5f - 0.5f * (y - x) / r, 0.0f, 1.0f);
    return mixf(y, x, h) + r * h * (1.0f - h);
}
// Like smoothMax but with a straight bevel, which lies r / 2 above equal inputs.
inline float chamferMax(float x, float y, float r, float& h)
{
    h = clampf(0.5f - 0.5f * (y - x) / r, 0.0f, 1.0f);
    return std::max(x, y) + r * std::min(h, 1.0f - h);
}

// a combined with b by owner's joint, combine code and radius; the new primitive's weight and
// whether its id wins.
inline float combine(float a, float b, const SDFSlot& owner, bool pbr, float& weight, bool& wins)
{
    const int code = owner.ids[2] & 0xFF, joint = (owner.ids[2] >> 16) & 0xFF;
    const float r = owner.dimsAux[1];
    float second = 0.0f;
    std::memcpy(&second, &owner.ids[3], 4);
    // A joint replaces b by a shape along the line where both surfaces meet: a round pipe, a
    // rectangular or a diamond section.
    if (joint == 1)
        b = length2(a, b) - owner.dimsAux[3];
    else if (joint == 2)
        b = std::max(std::fabs(a) - second, std::fabs(b) - owner.dimsAux[3]);
    else if (joint == 3)
        b = std::fabs(a) + std::fabs(b) - owner.dimsAux[3];
    weight = 0.0f;
    wins = false;
    float h = 0.0f;
    auto sharp = [&](bool newWins) {
        wins = newWins;
        weight = newWins ? 1.0f : 0.0f;
    };
    // Intersecting with a joint leaves the joint alone, and it belongs entirely to the new
    // primitive.
    if (joint != 0 && code >= 12 && code <= 14) {
        sharp(true);
        return b;
    }
    switch (code) {
    case 0:
    case 3:
    case 6: sharp(b <= a); return std::min(a, b);
    case 1:
    case 2:
        // Here h is the share of the old value, so the new primitive's weight is its complement.
        h = clampf(0.5f + 0.5f * (b - a) / r, 0.0f, 1.0f);
        weight = 1.0f - h;
        wins = b <= a;
        return code == 1 ? mixf(b, a, h) - r * h * (1.0f - h) : std::min(a, b) - r * std::min(h, 1.0f - h);
    case 4:
    case 5: {
        // The old body stays whole; the new one is cut back around it before both are joined.
        const float cut = code == 4 ? smoothMax(b, -a, r, h) : chamferMax(b, -a, r, h);
        sharp(cut <= a);
        return std::min(a, cut);
    }
    case 7:
    case 8: {
        // The reverse case: the new body stays whole and the old one gives way.
        const float pushed = code == 7 ? smoothMax(a, -b, r, h) : chamferMax(a, -b, r, h);
        sharp(b <= pushed);
        return std::min(pushed, b);
    }
    case 9: sharp(-b >= a); return std::max(a, -b);
    case 10:
    case 11: {
        const float d = code == 10 ? smoothMax(a, -b, r, h) : chamferMax(a, -b, r, h);
        wins = -b >= a;
        weight = 1.0f - h;
        return d;
    }
    case 12: sharp(b >= a); return std::max(a, b);
    case 13:
    case 14: {
        const float d = code == 13 ? smoothMax(a, b, r, h) : chamferMax(a, b, r, h);
        wins = b >= a;
        weight = 1.0f - h;
        return d;
    }
    // Painting leaves the distance alone and changes only the id and the material.
    case 15: sharp(b <= a); return a;
    case 16:
    case 17:
        if (pbr) {
            weight = clampf(0.5f - 0.5f * (b - a) / r, 0.0f, 1.0f);
            wins = b < a;
        } else {
            sharp(b <= a);
        }
        return a;
    default: break;
    }
    // Inside b the old surface is moved by r times the depth: codes up to 20 grow it, the others
    // shrink it. Outside b nothing changes.
    if (code >= 18 && code <= 23) {
        sharp(b <= 0.0f);
        return code <= 20 ? a - r * std::max(-b, 0.0f) : a + r * std::max(-b, 0.0f);
    }
    return a;
}

inline SDFValueReference valueOf(const SDFSlot& s, float d)
{
    return {d, s.ids[0], s.color, s.light, {s.roughMetalFalloff[0], s.roughMetalFalloff[1]}};
}

inline SDFValueReference combineValue(SDFValueReference into, const SDFValueReference& added, const SDFSlot& owner,
                                      bool pbr)
{
    // The owner supplies the rule and need not be the slot that supplied the added value, as
    // happens when a whole bracket is merged.
    float weight = 0.0f;
    bool wins = false;
    into.d = combine(into.d, added.d, owner, pbr, weight, wins);
    if (wins)
        into.id = added.id;
    // A falloff of 1 uses the weight as it is, and 0 mixes evenly. For a weight of 1, a falloff of
    // 0.5 gives 0.75; above 1 the result would pass 1, hence the clamp.
    const float f = clampf(mixf(0.5f, weight, owner.roughMetalFalloff[2]), 0.0f, 1.0f);
    for (size_t k = 0; k < 4; ++k) {
        into.color[k] = mixf(into.color[k], added.color[k], f);
        into.light[k] = mixf(into.light[k], added.light[k], f);
    }
    for (size_t k = 0; k < 2; ++k)
        into.roughMetal[k] = mixf(into.roughMetal[k], added.roughMetal[k], f);
    return into;
}

// ---- the group ------------------------------------------------------------------------------------------

// The fold from primitive 0 (unscaled, its scale is 1) or the operation program (all scaled).
inline SDFValueReference groupValue(const SDFGroupReference& g, Vec3f p)
{
    const auto& primitives = g.primitives;
    const int count = int(primitives.size());
    auto scaled = [&](int i) {
        return valueOf(primitives[size_t(i)], primitiveUnscaled(primitives[size_t(i)], p, g.bezierSegments)
                                             * primitives[size_t(i)].dimsAux[0]);
    };
    if (g.ops.empty()) {
        SDFValueReference acc = valueOf(primitives[0], primitiveUnscaled(primitives[0], p, g.bezierSegments));
        for (int i = 1; i < count; ++i)
            acc = combineValue(acc, scaled(i), primitives[size_t(i)], g.pbr);
        return acc;
    }
    std::vector<SDFValueReference> stack;
    size_t pair = 0;
    const size_t pairs = size_t(count - 1);
    for (int b = 0; b < count; ++b) {
        const SDFValueReference v = scaled(b);
        // The next operation belongs to a later slot, so this value waits on the stack as the
        // start of a bracket.
        if (b == 0 || pair >= pairs || g.ops[pair][0] > b) {
            stack.push_back(v);
            continue;
        }
        stack.back() = combineValue(stack.back(), v, primitives[size_t(g.ops[pair][1])], g.pbr);
        ++pair;
        // Further operations at the same slot close brackets. For slot 0 with the bracket (1, 2),
        // the operations {2, 2} and {2, 1} first merge 2 into 1, then merge that result into 0 by
        // slot 1's rule.
        while (pair < pairs && g.ops[pair][0] == b && stack.size() > 1) {
            const SDFValueReference group = stack.back();
            stack.pop_back();
            stack.back() = combineValue(stack.back(), group, primitives[size_t(g.ops[pair][1])], g.pbr);
            ++pair;
        }
    }
    return stack.back();
}

} // namespace tav::test
