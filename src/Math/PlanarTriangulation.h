#pragma once

// Constrained triangulation of closed 2-D rings and of planar 3-D polygons, through the switch
// flags of TriangleLibrary.h: quality refines to 30-degree angles, boundaryFlag lets points be added
// on the ring's sides, pointsOnly ignores the ring's sides and fills the points' convex hull. The
// ring's own points come back first, in order, followed by the points the triangulation added.

#include "Math/Vector.h"

#include <array>
#include <cstdint>
#include <deque>

namespace tav {

using TriangleIndices = std::array<int32_t, 3>;

// Triangulates the ring with its sides (n-1, 0), (0, 1), ... as segments; the input is staged in
// scratch pad 0. outPoints and outTriangles are replaced. False, with both left as they were, when
// the triangulation fails (see TriangleLibrary.h) or the ring does not fit the pad.
bool triangulatePoints2D(const std::deque<dvec2>& ring, std::deque<dvec2>& outPoints,
                         std::deque<TriangleIndices>& outTriangles, bool quality, bool boundaryFlag, bool pointsOnly);

// The polygon triangulated in its best-fit plane (PlanarPoints.h, tolerance 1e-4, its answer not
// consulted): the output points, mapped back to space, are appended to outPoints; outTriangles is
// replaced. False for fewer than three points or when the triangulation fails.
bool triangulatePlanarPolygon(const std::deque<dvec3>& polygon, std::deque<dvec3>& outPoints,
                              std::deque<TriangleIndices>& outTriangles, bool quality, bool boundaryFlag,
                              bool pointsOnly);

} // namespace tav
