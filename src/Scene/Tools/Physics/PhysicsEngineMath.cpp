/*
 * Converts vectors and rigid poses between the scene's double matrices and the engine's types, and
 * holds the reflection exchange and the test a placement must pass before the engine gets it.
 */
#include "Scene/Tools/Physics/PhysicsEngineMath.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace tav {

namespace {

// Below this the determinant is taken for zero: a uniform scale of 1e-8.
constexpr double SINGULAR_DETERMINANT = 1e-24;

} // namespace

btVector3 engineVector(const dvec3& v) { return btVector3(v.x, v.y, v.z); }

dvec3 sceneVector(const btVector3& v) { return dvec3(v.x(), v.y(), v.z()); }

btTransform engineTransform(const mat34& pose)
{
    const double* m = pose.m;
    // btMatrix3x3 takes its elements row by row, so m[0], m[1], m[2], the scene's first axis, land
    // in column 0.
    const btMatrix3x3 basis(m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]);
    return btTransform(basis, btVector3(m[9], m[10], m[11]));
}

mat34 sceneTransform(const btTransform& transform)
{
    const btMatrix3x3& basis = transform.getBasis();
    mat34 pose;
    for (int axis = 0; axis < 3; ++axis)
        pose.setAxis(axis, sceneVector(basis.getColumn(axis)));
    pose.setTranslation(sceneVector(transform.getOrigin()));
    return pose;
}

dmat3 mirrorRotation(const dmat3& R)
{
    dmat3 mirrored = R;
    mirrored.setAxis(0, -R.axis(0));
    return mirrored;
}

bool isRegularPlacement(const mat34& W)
{
    for (double element : W.m)
        if (!std::isfinite(element))
            return false;
    // The absolute value lets reflections pass: a mirrored unit frame has determinant -1 and is
    // regular.
    return std::fabs(dmat3Determinant(W.linear())) > SINGULAR_DETERMINANT;
}

} // namespace tav
