#pragma once

// Between the scene's matrices and the engine's. A scene frame's rows are its axes (p' = p × M);
// the engine's basis has them as columns. The engine types are only declared here: their users
// include the engine themselves.

#include "Math/Matrix3.h"
#include "Math/Vector.h"

class btTransform;
class btVector3;

namespace tav {

btVector3 engineVector(const dvec3& v);
dvec3 sceneVector(const btVector3& v);
// The rigid pose (3x3 rows the axes, and the translation) as the engine's transform, and back.
btTransform engineTransform(const mat34& pose);
mat34 sceneTransform(const btTransform& transform);

// The rotation with its X axis (first row) negated, diag(-1, 1, 1) times it: the engine gets a
// reflected frame as a rotation so, and the same exchange takes it back.
dmat3 mirrorRotation(const dmat3& R);
// A world placement the engine can take: every element finite and the 3x3 part not singular.
bool isRegularPlacement(const mat34& W);

} // namespace tav
