#pragma once

// Overlay points, segments and circles for the view's hints. Nothing is uploaded: the programs
// make the vertices from the vertex index and the draws supply a matrix, a colour and a count.
//
// Matrices are 4x4 floats in Matrix4's convention (a point times the matrix, translation in the
// last row), sent to GL as they are. The caller sets the target, viewport, depth and blend state;
// none of it changes. Each operation leaves its program in use. A program that cannot be enabled
// is a programming error.

#include "Math/Matrix3.h"
#include "Math/Matrix4.h"
#include "Math/Vector.h"

namespace tav {

// The unit circle in the x-y plane of `matrix` (the whole projection-model-view), vertex 0 on its x
// axis: a line loop through `segments` vertices, or that many points with `dots`. segments >= 1.
void drawCircleLines(const Matrix4f& matrix, const ColourBytes& colour, int segments, bool dots);
// The circle of `radius` about `centre` in the plane normal to `axis` (the x-y plane for a zero
// axis), through `projectionView`.
void drawCircle(float radius, const vec3& axis, const vec3& centre, const Matrix4f& projectionView,
                const ColourBytes& colour, int segments, bool dots);
// The matrix drawCircle draws with: the unit circle scaled by `radius` onto the basis of the axis
// (x to u, y to axis x u, z to the axis, basisFromAxis), moved to `centre`, then `projectionView`.
Matrix4f circleMatrix(float radius, const vec3& axis, const vec3& centre, const Matrix4f& projectionView);
// A square point of `size` pixels at `position` seen through `projectionView`.
void drawPoint(const Matrix4f& projectionView, const vec3& position, const ColourBytes& colour, float size);
// The point `matrix` maps the origin to (its last row), divided by its w so that it meets the ends
// of segments drawn through the same perspective matrix; a point behind the eye (w <= 0) is not
// drawn, as GL clips it for segments. GL_PROGRAM_POINT_SIZE is off afterwards.
void drawPointMatrix(const Matrix4f& matrix, const ColourBytes& colour, float size);
// The segment from start to end seen through `projectionView`.
void drawSegment(const vec3& start, const vec3& end, const Matrix4f& projectionView, const ColourBytes& colour);
// The unit segment from the origin to (1, 0, 0) through `matrix`.
void drawSegmentMatrix(const Matrix4f& matrix, const ColourBytes& colour);
// The matrix taking `from` onto `to` (a point times it): a stretch along `from` to the length of
// `to`, then the rotation of from's direction onto to's. A zero `to` flattens `from` to the origin;
// a zero `from` gives the rotation alone.
mat3 vectorOntoMatrix(const vec3& from, const vec3& to);
// Two vertices as GL_LINES with the program in use, which the caller has prepared.
void drawLinePrimitive();

} // namespace tav
