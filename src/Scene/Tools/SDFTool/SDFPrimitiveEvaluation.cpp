// The evaluation form of tav::SDFPrimitive: the shapes the programs evaluate in place of the ones
// the user edits, where a cheaper or more exact one draws the same.

#include "Scene/Tools/SDFTool/SDFPrimitive.h"

#include <cmath>

namespace tav {

namespace {

constexpr double TORUS_DEGREES_TO_RADIANS = 0.017453292519943295;
// Bends up to this are drawn straight; beyond STRAIGHT_BEND the capsule is straight too.
constexpr float NEAR_ZERO_BEND = 0.05f;
constexpr float STRAIGHT_BEND = 3.0f;
constexpr float STRAIGHT_FROM = 2.0f;
constexpr float EQUAL_RADII = 1e-5f;

struct Bend {
    double m = 0, r = 0, t = 0;
};

// The bend of a capsule of end radii R0, R1 and length H bent by a: the position m along the axis,
// the offset r and the signed radius t of the circle its axis follows; all 0 when it has none.
Bend capsuleBend(float R0, float R1, float H, float a)
{
    const double s = a < 0 ? -1.0 : 1.0;
    const double A = s * double(R1 * 0.5f);
    const double B = s * double(R0 * 0.5f);
    const double h = double(H) * 0.5;
    const double Q = (2 * h) * (2 * h);
    const double K = ((A - B) * (A - B) - Q) / (1 - std::cos(double(a))) + 2 * A * B;
    const double D = (A + B) * (A + B) - 2 * K;
    if (D < 0)
        return {};
    const double T = (std::sqrt(D) + A + B) * 0.5;
    if (T < 0)
        return {};
    const double r = std::sin(double(a)) * (T - B) * (T - A) / h * 0.5;
    const double V = (T - B) * (T - B) - r * r;
    const double W = (T - A) * (T - A) - r * r;
    Bend bend;
    if (B > A) {
        if (V < 0)
            return {};
        const double u = W >= Q ? -std::sqrt(V) : std::sqrt(V);
        bend.m = u - h;
    } else {
        if (W < 0)
            return {};
        const double u = V > Q ? -std::sqrt(W) : std::sqrt(W);
        bend.m = h - u;
    }
    bend.t = T * s;
    bend.r = -r;
    return bend;
}

} // namespace

SDFPrimitive& SDFPrimitive::evaluationForm()
{
    switch (shape) {
    case TORUS_SHAPE:
        if (dims.z < FULL_TORUS_ANGLE) {
            shape = TORUS_ARC_SHAPE;
            dims.z = float(double(dims.z) * TORUS_DEGREES_TO_RADIANS);
        }
        return *this;
    case LEGACY_CAPSULE_SHAPE:
        if (dims.y == 0.0f)
            shape = SPHERE_SHAPE;
        return *this;
    case CAPSULE_SHAPE: break;
    default: return *this;
    }
    const float R0 = dims.x, R1 = dims.y, H = dims.z;
    float& a = shapeParam;
    if (R1 >= R0 + 2 * H) {
        shape = SPHERE_SHAPE;
        dims.x = R1;
        centerOffset = vec3(H / 2, 0.0f, 0.0f);
        return *this;
    }
    if (R0 >= R1 + 2 * H) {
        shape = SPHERE_SHAPE;
        centerOffset = vec3(-H / 2, 0.0f, 0.0f);
        return *this;
    }
    if (std::fabs(a) <= NEAR_ZERO_BEND) {
        a = STRAIGHT_BEND;
        return evaluationForm();
    }
    if (a > STRAIGHT_FROM) {
        if (std::fabs(R0 - R1) <= EQUAL_RADII) {
            shape = LEGACY_CAPSULE_SHAPE;
            dims = vec3(R0, H, R1);
            return evaluationForm();
        }
        return *this;
    }
    const Bend bend = capsuleBend(R0, R1, H, a);
    if (bend.t > 0)
        shape = BENT_CAPSULE_SHAPE;
    else if (bend.t < 0)
        shape = BENT_CAPSULE_OTHER_SHAPE;
    bezier[0] = vec4(float(bend.m), float(bend.r), float(bend.t), bezier[0].w);
    return *this;
}

} // namespace tav
