#pragma once

// Placements the demo recipes lay their objects out with.

#include "Math/Matrix3.h"
#include "Math/Rotation.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"

// A uniform scale, then the turn, then the move to `at`.
inline mat34 placement(double scale, const dmat3& turn, const dvec3& at)
{
    mat34 m = transformTimesMatrix3(diagonalTransform(scale, dvec3()), turn);
    m.setTranslation(at);
    return m;
}

// The turn that shows an object from a little above and to the side in the default front view.
inline dmat3 threeQuarterTurn() { return dmat3Multiply(rotationY(0.6), rotationX(0.45)); }

// The local transform under parent that puts a tool at the world placement: recipes lay parts out
// in the world, the scene stores them relative to their parent.
inline mat34 inParentFrame(const tav::Tool* parent, const mat34& world)
{
    return composeTransforms(world, mat34Inverse(parent->worldMatrix()));
}

// The view's normalisation set to a sphere of the given radius about the centre that holds what the
// scene shows, so that the default camera frames it. (Measuring the instances would need the GL
// context the generator runs without.)
inline void frameScene(tav::Scene& scene, double radius, const dvec3& centre = dvec3())
{
    scene.centre = centre;
    scene.radius = radius;
}
