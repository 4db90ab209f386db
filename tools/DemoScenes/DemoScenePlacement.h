#pragma once

// Placements the demo recipes lay their objects out with.

#include "Math/Matrix3.h"
#include "Math/Rotation.h"
#include "Scene/Scene.h"

// A uniform scale, then the turn, then the move to `at`.
inline mat34 placement(double scale, const dmat3& turn, const dvec3& at)
{
    mat34 m = transformTimesMatrix3(diagonalTransform(scale, dvec3()), turn);
    m.setTranslation(at);
    return m;
}

// The turn that shows an object from a little above and to the side in the default front view.
inline dmat3 threeQuarterTurn() { return dmat3Multiply(rotationY(0.6), rotationX(0.45)); }

// The view's normalisation set to a sphere about the origin of the given radius that holds what the
// scene shows, so that the default camera frames it. (Measuring the instances would need the GL
// context the generator runs without.)
inline void frameScene(tav::Scene& scene, double radius)
{
    scene.centre = dvec3();
    scene.radius = radius;
}
