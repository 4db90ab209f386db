// Replacing a mesh by the triangulation of a planar polygon: the end caps of solid tubes and the
// fill of the view's solid drawing.

#include "Math/PlanarPoints.h"
#include "Math/PlanarTriangulation.h"
#include "Scene/Elements/Mesh/Mesh.h"

namespace tav {

namespace {

constexpr double FILL_POINT_TOLERANCE = 1e-4;

} // namespace

bool Mesh::setTriangulatedPolygon(std::deque<dvec3> points, int quality, int boundaryFlag, int pointsOnly)
{
    removeClosePoints(points, FILL_POINT_TOLERANCE);
    std::deque<dvec3> outPoints;
    std::deque<TriangleIndices> triangles;
    if (!triangulatePlanarPolygon(points, outPoints, triangles, quality != 0, boundaryFlag != 0, pointsOnly != 0))
        return false;
    clearGeometry();
    reserveRecords(outPoints.size(), 3 * triangles.size(), triangles.size());
    for (const dvec3& p : outPoints)
        addVertex(vec3(p));
    for (const TriangleIndices& t : triangles)
        addFace({t[0], t[1], t[2]});
    changed(0);
    touch();
    return true;
}

} // namespace tav
