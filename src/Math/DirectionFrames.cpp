/*
 * Builds float rotation frames from one or two directions, falling back to a single-direction
 * basis when the two cannot span a plane. The directions a frame is built from are normalised in
 * the caller's variables.
 */
#include "Math/DirectionFrames.h"

#include "Math/Rotation.h"

#include <cmath>

namespace {

constexpr float DIRECTION_EPSILON = 1e-10f;
constexpr float PARALLEL_COSINE = 0.95f;

// Has no guard against zero length, so callers test isZeroDirection or PARALLEL_COSINE first.
vec3 unitOf(const vec3& v) { return v / length(v); }

mat3 frameOfRows(const vec3& x, const vec3& y, const vec3& z, bool transpose)
{
    mat3 frame;
    frame.setAxis(0, x);
    frame.setAxis(1, y);
    frame.setAxis(2, z);
    return transpose ? mat3Transpose(frame) : frame;
}

} // namespace

bool isZeroDirection(const vec3& v)
{
    return std::fabs(v.x) < DIRECTION_EPSILON && std::fabs(v.y) < DIRECTION_EPSILON
        && std::fabs(v.z) < DIRECTION_EPSILON;
}

mat3 basisFromDirectionX(vec3& direction, bool transpose)
{
    if (isZeroDirection(direction))
        return mat3();
    direction = unitOf(direction);
    const vec3 p = unitOf(perpendicularVec3f(direction));
    return frameOfRows(direction, p, cross(direction, p), transpose);
}

mat3 basisFromDirectionZ(vec3& direction, bool transpose)
{
    if (isZeroDirection(direction))
        return mat3();
    direction = unitOf(direction);
    const vec3 p = unitOf(perpendicularVec3f(direction));
    return frameOfRows(p, cross(direction, p), direction, transpose);
}

// Keeps main as the first row and bends second to be perpendicular to it.
mat3 frameFromDirections(vec3& main, vec3& second, bool transpose, bool negate)
{
    if (isZeroDirection(main - second) || isZeroDirection(second))
        return basisFromDirectionX(second, transpose);
    if (isZeroDirection(main))
        return basisFromDirectionZ(second, transpose);
    main = unitOf(main);
    second = unitOf(second);
    const float d = dot(main, second);
    if (std::fabs(d) > PARALLEL_COSINE)
        return basisFromDirectionX(main, transpose);
    // With |d| at most 0.95 the remainder is at least about 0.31 long, so it can be normalised.
    second = unitOf(second - main * d);
    // For main = x and second = z this is z cross x = y, a right-handed frame; negate flips it to
    // a left-handed one.
    const vec3 y = cross(second, main);
    return frameOfRows(main, negate ? -y : y, second, transpose);
}

// The counterpart with main kept as the third row and first adjusted.
mat3 frameFromDirectionsSecondMain(vec3& first, vec3& main, bool transpose, bool negate)
{
    if (isZeroDirection(first - main) || isZeroDirection(first))
        return basisFromDirectionZ(main, transpose);
    if (isZeroDirection(main))
        return basisFromDirectionX(first, transpose);
    first = unitOf(first);
    main = unitOf(main);
    const float d = dot(first, main);
    if (std::fabs(d) > PARALLEL_COSINE)
        return basisFromDirectionZ(main, transpose);
    first = unitOf(first - main * d);
    const vec3 y = cross(main, first);
    return frameOfRows(first, negate ? -y : y, main, transpose);
}

mat3 basisFromTwoDirections(vec3& from, vec3& to)
{
    from = normalizedVec3f(from);
    to = normalizedVec3f(to);
    // The rotation is worked out in double and narrowed to float at the end.
    return toMat3(rotationBetweenVectors(dvec3(from), dvec3(to)));
}
