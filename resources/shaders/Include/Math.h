// Constants and small helpers of everyday shader arithmetic, for user GLSL (shader layers, object
// shaders) and the built-in programs. Needs no other include; it may be included together with
// hg_sdf.h in either order, which defines PI, TAU and PHI as the same macros.
//
// Constants: PI, TAU (2 pi) and PHI (the golden ratio) as macros; HALF_PI, INV_PI, SQRT2 and
// GOLDEN_ANGLE (pi (3 - sqrt 5), the turn between successive points of a sunflower spiral).
//
// Helpers:
//   smoothCubic(t)                  t^2 (3 - 2 t): smoothstep's curve without its clamp, for t in 0..1
//   linearstep(e0, e1, x)           clamp((x - e0) / (e1 - e0), 0, 1), also for e0 > e1
//   smootherstep(e0, e1, x)         6 t^5 - 15 t^4 + 10 t^3 of t = linearstep(e0, e1, x)
//   remap(x, a0, a1, b0, b1)        x carried linearly from a0..a1 onto b0..b1, not clamped
//   rotation2D(angle)               the 2 x 2 matrix turning a vector counter-clockwise by angle
//   rotationAxisAngle(axis, angle)  the 3 x 3 matrix turning right-handedly about the unit axis
//   orthonormalBasis(n, t, b)       t and b completing the unit n to a right-handed frame (t, b, n)
//   safeNormalize(v)                v / |v|, and the zero vector for a zero v
#ifndef MATH_H
#define MATH_H

#ifndef PI
#define PI 3.14159265358979
#endif
#ifndef TAU
#define TAU (2.0 * PI)
#endif
#ifndef PHI
#define PHI (sqrt(5.0) * 0.5 + 0.5)
#endif

const float HALF_PI = 1.57079632679490;
const float INV_PI = 0.318309886183791;
const float SQRT2 = 1.41421356237310;
const float GOLDEN_ANGLE = 2.39996322972865;

float smoothCubic(float t) { return t * t * (3.0 - 2.0 * t); }

float linearstep(float e0, float e1, float x) { return clamp((x - e0) / (e1 - e0), 0.0, 1.0); }

float smootherstep(float e0, float e1, float x)
{
    float t = linearstep(e0, e1, x);
    return t * t * t * (t * (6.0 * t - 15.0) + 10.0);
}

float remap(float x, float a0, float a1, float b0, float b1) { return b0 + (x - a0) * (b1 - b0) / (a1 - a0); }

mat2 rotation2D(float angle)
{
    float c = cos(angle), s = sin(angle);
    return mat2(c, s, -s, c);
}

// Rodrigues' formula, written out by columns.
mat3 rotationAxisAngle(vec3 axis, float angle)
{
    float c = cos(angle), s = sin(angle), k = 1.0 - c;
    vec3 a = axis;
    return mat3(k * a.x * a.x + c, k * a.x * a.y + s * a.z, k * a.x * a.z - s * a.y,
                k * a.x * a.y - s * a.z, k * a.y * a.y + c, k * a.y * a.z + s * a.x,
                k * a.x * a.z + s * a.y, k * a.y * a.z - s * a.x, k * a.z * a.z + c);
}

// The helper axis is x unless n lies close to it, so the cross product never degenerates.
void orthonormalBasis(vec3 n, out vec3 t, out vec3 b)
{
    t = normalize(cross(n, abs(n.x) < 0.9 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0)));
    b = cross(n, t);
}

vec3 safeNormalize(vec3 v)
{
    float l = length(v);
    return l > 0.0 ? v / l : vec3(0.0);
}

#endif
