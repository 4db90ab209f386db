// The brush deformers (see Deformers.h for the contents). d is a vertex's position minus a copy's
// centre, r the brush radius.

#include "Scene/Elements/Deformers/Deformers.h"

#include "Math/DirectionFrames.h"
#include "OpenGL/Device/Texture.h"
#include "Scene/Elements/Deformers/SculptAxis.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tav {

// Puts defaults in every array, so an input the current brush does not fill never carries a value
// over from the step before.
void BrushCopies::reset(size_t copies)
{
    centres.assign(copies, vec3());
    vectors.assign(copies, vec3());
    directions.assign(copies, vec3());
    mirrored.assign(copies, false);
    frames.assign(copies, mat3());
}

float smoothUnit(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return (3.0f - 2.0f * t) * t * t;
}

// Full weight up to the ratio falloff, then a smooth drop to 0 at ratio 1. With falloff 0.5, ratio
// 0.75 gives smoothUnit(-0.25 / -0.5) = 0.5.
float falloffWeight(float distanceRatio, float falloff)
{
    // The divisor below must be negative, so a falloff of 1 or more, or NaN, gives no weight.
    if (!(falloff < 1.0f))
        return 0.0f;
    return smoothUnit((distanceRatio - 1.0f) / (falloff - 1.0f));
}

namespace {

constexpr float SCULPT_EPSILON = 1e-5f;

bool isValidPair(int pair) { return pair >= 0 && pair < SCULPT_AXIS_PAIR_COUNT; }

// The right-handed turn of v about axis 0, 1 or 2.
vec3 turnedAbout(int axis, const vec3& v, float c, float s)
{
    switch (axis) {
    case 0: return vec3(v.x, v.y * c - v.z * s, v.y * s + v.z * c);
    case 1: return vec3(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
    default: return vec3(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
    }
}

// ---- the accumulator ---------------------------------------------------------------------------

void clearDisplacements(const DeformTarget& target)
{
    // In the target that brushStroke fills, displacements and weights share one scratch pad, so a
    // brush can use one or the other, not both at once.
    std::memset(static_cast<void*>(target.displacements), 0, target.count * sizeof(vec3));
}

// Runs once all copies are accumulated, so that each copy measures unmoved positions and
// overlapping copies add up.
void applyDisplacements(const DeformTarget& target)
{
    for (size_t i = 0; i < target.count; ++i)
        target.positions[i] += target.displacements[i];
}

// Calls visit(i, d, |d|²) for every vertex i with |d|² < limitSquared.
template <class Visit>
void forEachWithin(const DeformTarget& target, const vec3& centre, float limitSquared, Visit visit)
{
    for (size_t i = 0; i < target.count; ++i) {
        const vec3 d = target.positions[i] - centre;
        const float squared = dot(d, d);
        if (squared < limitSquared)
            visit(i, d, squared);
    }
}

// Adds displacement(d, |d|²) to the accumulator of every vertex with |d|² < limitSquared.
template <class Displacement>
void accumulateAround(const DeformTarget& target, const vec3& centre, float limitSquared, Displacement displacement)
{
    forEachWithin(target, centre, limitSquared,
                  [&](size_t i, const vec3& d, float squared) { target.displacements[i] += displacement(d, squared); });
}

void scaleWeights(const DeformTarget& target, float factor)
{
    for (size_t i = 0; i < target.count; ++i)
        target.weights[i] = std::min(1.0f, factor * target.weights[i]);
}

// Rows: the movement made perpendicular to the normal, normal x that, the normal.
mat3 movementFrame(vec3 movement, vec3 normal) { return frameFromTwoAxes(movement, normal, false, false); }

// A copy's signed normal N and the rows A (its movement made perpendicular to N) and B = N x A.
struct CopyFrame {
    vec3 N;
    vec3 A;
    vec3 B;
};

// The local brushes along the pointer's movement: displacement(d, |d|², frame) of every copy summed
// over the vertices within √2·r of its centre, then added.
template <class Displacement>
void accumulateAlongMovement(const DeformTarget& target, const BrushCopies& copies, float r, float sign,
                             Displacement displacement)
{
    clearDisplacements(target);
    for (size_t k = 0; k < copies.count(); ++k) {
        CopyFrame f;
        f.N = copies.directions[k] * sign;
        const mat3 frame = movementFrame(copies.vectors[k], f.N);
        f.A = frame.axis(0);
        f.B = frame.axis(1);
        // √2·r reaches the corners of the square |A·d| <= r, |B·d| <= r, which a limit of r would
        // cut off.
        accumulateAround(target, copies.centres[k], 2.0f * r * r,
                         [&](const vec3& d, float squared) { return displacement(d, squared, f); });
    }
    applyDisplacements(target);
}

float eighthPower(float u)
{
    const float u2 = u * u, u4 = u2 * u2;
    return u4 * u4;
}

// (1 - |d|²/r²)², the bell of Pinch and Twist.
float bell(float squared, float r)
{
    // The square would rise again beyond r, hence the r * r limit in the callers. At half the
    // radius it is 0.75² = 0.5625.
    const float u = 1.0f - squared / (r * r);
    return u * u;
}

} // namespace

// ---- sculpt transforms -------------------------------------------------------------------------

void deformMove(const DeformTarget& target, const BrushCopies& copies, const vec3& axis)
{
    // Both samples are absolute positions, so this is the whole travel since the stroke's first
    // sample and must be added to the positions the stroke started from.
    const vec3 offset = axis * (copies.vectors[0] - copies.centres[0]);
    for (size_t i = 0; i < target.count; ++i)
        target.positions[i] += offset;
}

void deformRotate(const DeformTarget& target, const vec3& C, const vec3& axis, float angle)
{
    float cosines[3], sines[3];
    for (int k = 0; k < 3; ++k) {
        cosines[k] = std::cos(angle * axis[k]);
        sines[k] = std::sin(angle * axis[k]);
    }
    for (size_t i = 0; i < target.count; ++i) {
        vec3 p = target.positions[i] - C;
        // Turns about z, then y, then x. With more than one nonzero component in axis, another
        // order gives another result.
        for (int k = 2; k >= 0; --k)
            p = turnedAbout(k, p, cosines[k], sines[k]);
        target.positions[i] = C + p;
    }
}

void deformScale(const DeformTarget& target, const vec3& C, float s)
{
    for (size_t i = 0; i < target.count; ++i)
        target.positions[i] = C + (target.positions[i] - C) * (1.0f + s);
}

void deformScaleDirection(const DeformTarget& target, const vec3& C, const BrushCopies& copies, const vec3& v)
{
    const vec3 u = normalizedVec3f(v);
    const float start = dot(copies.centres[0] - C, u);
    if (start == 0.0f)
        return;
    // Relative growth of the pointer's distance from C along u: from 2 to 3 gives 0.5, and with u
    // = (1, 0, 0) each x offset becomes 1.5 times as large.
    const float g = dot(copies.vectors[0] - C, u) / start - 1.0f;
    if (!std::isfinite(g))
        return;
    const vec3 factor = u * g;
    for (size_t i = 0; i < target.count; ++i)
        target.positions[i] += (target.positions[i] - C) * factor;
}

void deformSkew(const DeformTarget& target, const vec3& C, const BrushCopies& copies, int pair)
{
    if (!isValidPair(pair))
        return;
    const int moved = sculptAxisPairs[pair].first, lever = sculptAxisPairs[pair].second;
    const float L = (copies.centres[0] - C)[lever];
    if (std::fabs(L) < SCULPT_EPSILON)
        return;
    // Makes the grabbed point follow the pointer: a lever of 2 and a movement of 1 give k = 0.5,
    // so a vertex 4 from C along the lever moves 2, and one at -4 moves -2.
    const float k = (copies.vectors[0] - copies.centres[0])[moved] / L;
    for (size_t i = 0; i < target.count; ++i)
        target.positions[i][moved] += k * (target.positions[i] - C)[lever];
}

void deformBend(const DeformTarget& target, const vec3& C, const BrushCopies& copies, int pair, float x)
{
    if (!isValidPair(pair) || std::fabs(x) < SCULPT_EPSILON)
        return;
    const int along = sculptAxisPairs[pair].first, bend = sculptAxisPairs[pair].second;
    // Radius of the arc on which the grabbed point turns by x: an offset of 2 and x = 0.5 give 4.
    // A point level with C gives 0, which theta could not divide by.
    const float h = (copies.centres[0] - C)[along] / x;
    if (h == 0.0f)
        return;
    for (size_t i = 0; i < target.count; ++i) {
        vec3& p = target.positions[i];
        const float o = (p - C)[along];
        // Distance from the arc's centre, read with o before p changes. For h = 4, o = 2 and no
        // bend offset, theta is 0.5 and the vertex ends at 4 sin 0.5 = 1.92 along and 4 cos 0.5 -
        // 4 = -0.49 across.
        const float m = (p - C)[bend] + h;
        const float theta = o / h;
        p[along] += m * std::sin(theta) - o;
        p[bend] += m * std::cos(theta) - m;
    }
}

void deformTaper(const DeformTarget& target, const vec3& C, int pair, float x)
{
    if (!isValidPair(pair))
        return;
    const int length = sculptAxisPairs[pair].first, scaled = sculptAxisPairs[pair].second;
    // Each cross-section is scaled by 1 - tan(x) * d[length], so the one level with C keeps its
    // size. With tan(x) = 0.1, an offset of 2 gives 0.8 and -2 gives 1.2.
    const float slope = -std::tan(x);
    for (size_t i = 0; i < target.count; ++i) {
        vec3& p = target.positions[i];
        const vec3 d = p - C;
        p[scaled] += d[scaled] * slope * d[length];
    }
}

void deformSwirl(const DeformTarget& target, const vec3& C, int pair, float x)
{
    if (pair < 0)
        return;
    const int axis = pair % 3;
    for (size_t i = 0; i < target.count; ++i) {
        const vec3 d = target.positions[i] - C;
        // x is radians per unit along the axis, so vertices level with C stay put and the two
        // sides turn opposite ways.
        const float angle = x * d[axis];
        target.positions[i] = C + turnedAbout(axis, d, std::cos(angle), std::sin(angle));
    }
}

// ---- local brushes -----------------------------------------------------------------------------

void deformChisel(const DeformTarget& target, const BrushCopies& copies, float r, float strength, float elevation,
                  float sign)
{
    accumulateAlongMovement(target, copies, r, sign, [&](const vec3& d, float, const CopyFrame& f) {
        const float a = std::fabs(dot(f.A, d)) / r, b = std::fabs(dot(f.B, d)) / r, h = dot(f.N, d) / r;
        // Gap, in radii, up to a plane lying elevation above the centre along N; vertices past the
        // plane stay. Elevation 0.5 and h = 0.2 give 0.3. Outside the square the fades below are 0
        // in any case.
        const float K = (a <= 1.0f && b <= 1.0f ? elevation : 0.0f) - h;
        if (!(K > 0.0f) || std::fabs(h) > elevation)
            return vec3();
        // Full strength within 0.2 r along the movement and 0.7 r across it, fading to 0 at r.
        return f.N * (strength * r * K * smoothUnit((1.0f - a) / 0.8f) * smoothUnit((1.0f - b) / 0.3f));
    });
}

void deformCrease(const DeformTarget& target, const BrushCopies& copies, float r, float falloff, float strength,
                  float sign)
{
    accumulateAlongMovement(target, copies, r, sign, [&](const vec3& d, float squared, const CopyFrame& f) {
        const float a = dot(f.A, d) / r, b = dot(f.B, d) / r;
        // The eighth power keeps the line narrow: 0.1 r beside it 0.43 of the height is left, at
        // 0.3 r only 0.06.
        const float across = eighthPower(1.0f - std::fabs(b));
        return f.N
            * (r * strength * falloffWeight(std::sqrt(squared) / r, falloff) * smoothUnit(1.0f - std::fabs(a))
               * across);
    });
}

bool deformStamp(const DeformTarget& target, const BrushCopies& copies, const Texture* alpha, float strength, bool add,
                 bool centred)
{
    if (!alpha || alpha->width() <= 0 || alpha->height() <= 0 || alpha->data.empty())
        return false;
    const float W = float(alpha->width()), H = float(alpha->height()), V = alpha->maxValue();
    const float g = length(copies.vectors[0]);
    if (g == 0.0f)
        return true;
    const float rho = g * 1.4142f;
    // Dividing by V makes a sample of that value move a vertex by strength * g, so the height
    // grows with the stamp's size.
    const float k = strength * (add ? g : -g) / V;
    const float q = 1.0f / std::max(W, H);
    // In units of rho the longer image side reaches 0.707, which is g in space, and the other
    // keeps the aspect: 200 by 100 texels cover 2g by g. Corners of a square image lie at about
    // rho, the search limit.
    const float halfWidth = 0.707f * W * q, halfHeight = 0.707f * H * q;
    clearDisplacements(target);
    for (size_t c = 0; c < copies.count(); ++c) {
        vec3 vector = copies.vectors[c], normal = copies.directions[c];
        const bool flip = copies.mirrored[c];
        const mat3 frame = centred ? frameFromTwoAxes(vector, normal, false, flip)
                                   : frameFromTwoAxesKeepFirst(vector, normal, false, flip);
        const vec3 A = frame.axis(0), B = frame.axis(1), along = copies.directions[c];
        accumulateAround(target, copies.centres[c], rho * rho, [&](const vec3& d, float) {
            const float y = dot(A, d) / rho, w = dot(B, d) / rho;
            if (!(std::fabs(y) < halfWidth && std::fabs(w) < halfHeight))
                return vec3();
            // Maps the range from -halfWidth to halfWidth onto 0 to W, and the height likewise
            // onto 0 to H.
            const float sample = alpha->bilinear(W / 2 + (W / 2) * y / halfWidth, H / 2 + (H / 2) * w / halfHeight);
            return along * (sample * k);
        });
    }
    applyDisplacements(target);
    return true;
}

void deformAddSub(const DeformTarget& target, const BrushCopies& copies, float r, float falloff, float strength,
                  float level, bool outward)
{
    clearDisplacements(target);
    for (size_t k = 0; k < copies.count(); ++k) {
        const vec3 N = outward ? copies.directions[k] : -copies.directions[k];
        accumulateAround(target, copies.centres[k], r * r, [&](const vec3& d, float squared) {
            // Distance, in radii, up to a plane at level along N. Vertices beyond it stay and
            // deeper ones move more, which evens the surface out. At level 1 the plane only
            // touches the sphere, so all its vertices count.
            const float F = level - dot(d, N) / r;
            if (!(F >= 0.0f))
                return vec3();
            return N * (strength * r * falloffWeight(std::sqrt(squared) / r, falloff) * F);
        });
    }
    applyDisplacements(target);
}

void deformDrag(const DeformTarget& target, const BrushCopies& copies, float r, float falloff)
{
    const float inner = r * falloff;
    clearDisplacements(target);
    for (size_t k = 0; k < copies.count(); ++k) {
        const vec3 movement = copies.vectors[k];
        accumulateAround(target, copies.centres[k], r * r, [&](const vec3&, float squared) {
            // Also takes every vertex when falloff is 1 or more, so the division below is never
            // reached with inner equal to r.
            if (squared < inner * inner)
                return movement;
            return movement * smoothUnit((std::sqrt(squared) - r) / (inner - r));
        });
    }
    applyDisplacements(target);
}

void deformDragVolume(const DeformTarget& target, const BrushCopies& copies, float L, float r)
{
    clearDisplacements(target);
    for (size_t k = 0; k < copies.count(); ++k) {
        const vec3 F0 = copies.frames[k].axis(0), F1 = copies.frames[k].axis(1), F2 = copies.frames[k].axis(2);
        accumulateAround(target, copies.centres[k], r * r, [&](const vec3& d, float squared) {
            const float t = std::sqrt(squared) / r;
            // c1 falls from 1 at the centre to 0 at r, and its gradient is -c2 * d. With F2 = F0 x
            // F1, the displacement is L times the cross product of the gradients of c1 * dot(d,
            // F0) and c1 * dot(d, F1). Such a field has no divergence, so small steps keep the
            // volume. A change to c1 needs c2 derived again.
            const float c1 = 1.0f - (4.0f - 3.0f * t) * t * t * t;
            const float c2 = 12.0f * (t - t * t) / (r * r);
            return (F2 * c1 + (cross(F1, d) * dot(d, F0) + cross(d, F0) * dot(d, F1)) * c2) * (L * c1);
        });
    }
    applyDisplacements(target);
}

// A positive s draws vertices towards the centre, a negative one pushes them away; Grow passes its
// amount negated. At half the radius, s = 0.2 moves a vertex by 0.2 * 0.5625 = 0.1125 of d.
void deformPinch(const DeformTarget& target, const BrushCopies& copies, float s, float r)
{
    clearDisplacements(target);
    for (size_t k = 0; k < copies.count(); ++k)
        accumulateAround(target, copies.centres[k], r * r,
                         [&](const vec3& d, float squared) { return d * (-s * bell(squared, r)); });
    applyDisplacements(target);
}

void deformTwist(const DeformTarget& target, const BrushCopies& copies, float r, float cosine, float sine)
{
    clearDisplacements(target);
    for (size_t k = 0; k < copies.count(); ++k) {
        const vec3 a = copies.directions[k];
        accumulateAround(target, copies.centres[k], r * r, [&](const vec3& d, float squared) {
            const vec3 across = d - a * dot(a, d);
            // The turned vector minus the unturned one, then weighted, so a vertex moves along the
            // chord of its turn and a partial weight also draws it slightly inwards. The axis must
            // have unit length.
            return (cross(a, across) * sine + across * (cosine - 1.0f)) * bell(squared, r);
        });
    }
    applyDisplacements(target);
}

// ---- weights -----------------------------------------------------------------------------------

void brushWeights(const DeformTarget& target, const BrushCopies& copies, float r, float falloff, float amount)
{
    std::fill(target.weights, target.weights + target.count, 0.0f);
    for (size_t k = 0; k < copies.count(); ++k)
        forEachWithin(target, copies.centres[k], r * r, [&](size_t i, const vec3&, float squared) {
            target.weights[i] += falloffWeight(std::sqrt(squared) / r, falloff);
        });
    // The factor includes the radius: amount 0.5 and r = 4 double the sum, so 0.3 becomes 0.6 and
    // 0.5 or more becomes 1.
    scaleWeights(target, amount * r);
}

void gradientWeights(const DeformTarget& target, const BrushCopies& copies, float amount)
{
    std::fill(target.weights, target.weights + target.count, 0.0f);
    for (size_t k = 0; k < copies.count(); ++k) {
        // Here vectors holds the line's end point, not a movement, so the start is subtracted.
        const vec3 start = copies.centres[k], v = copies.vectors[k] - start;
        const float t = length(v);
        if (t < SCULPT_EPSILON)
            return;
        const vec3 unit = v / t;
        for (size_t i = 0; i < target.count; ++i) {
            const float s = dot(target.positions[i] - start, unit);
            // Full weight before the start, none past the end, linear between: a quarter of the
            // way along gives 0.75.
            target.weights[i] += s < 0.0f ? 1.0f : s > t ? 0.0f : 1.0f - s / t;
        }
    }
    scaleWeights(target, amount);
}

} // namespace tav
