#pragma once

// Point sets that lie in a plane: their bounding box, the clean-up of a closed outline and the
// least-squares plane with the 2-D frame in which the triangulation works.
//
// Plane frame: a rotation R turning the plane's unit normal onto +z and the set's first point p0;
// plane coordinates of p are R (p - p0), whose z is 0 for points on the plane. The transform back to
// space is [Rᵀ | p0].

#include "Math/Box.h"
#include "Math/Vector.h"

#include <deque>

namespace tav {

// Widens box by the points mapped through M; the points as they are when M is exactly the identity.
// The caller initialises the box.
void pointsBoundingBox(const std::deque<dvec3>& points, Box& box, const mat34& M);

// Cleans a closed outline in place and answers the points left: first every point closer than the
// tolerance to an earlier point that stays is removed, then, going round the ring, every point whose
// corner has a sine below the tolerance (its neighbours straight ahead or straight back), testing the
// same place again after each removal. A point with a neighbour at its own position stays.
int removeClosePoints(std::deque<dvec3>& points, double tolerance);

// The least-squares plane of the points: the coordinate of least extent as a linear function of the
// other two. planar receives the plane coordinates of every point (x, y), toSpace the transform back.
// Answers whether the points lie within the tolerance of the plane through the first point, and true
// at once when the tolerance exceeds the least extent. When the other two coordinates are collinear
// the fit has no solution; the plane is then taken from the polygon's own normal, or for collinear
// points any plane through them. False for no points.
bool bestFitPlane(const std::deque<dvec3>& points, std::deque<dvec2>& planar, mat34& toSpace, double tolerance);

// The steps of bestFitPlane, for callers that need the plane coordinates only of a set that lies in
// its plane.
struct FittedPlane {
    dvec3 normal;       // unit
    dmat3 toPlane;      // R
    dvec3 origin;       // p0, the first point
    double leastExtent; // the set's extent along the axis the plane was fitted along

    mat34 toSpace() const;
};
// The plane of a set of at least one point.
FittedPlane fitPlane(const std::deque<dvec3>& points);
// Whether every point lies within the tolerance of the plane; true at once when the tolerance exceeds
// the least extent.
bool liesInPlane(const std::deque<dvec3>& points, const FittedPlane& plane, double tolerance);
// Appends the plane coordinates of every point.
void appendPlaneCoordinates(const std::deque<dvec3>& points, const FittedPlane& plane, std::deque<dvec2>& planar);

} // namespace tav
