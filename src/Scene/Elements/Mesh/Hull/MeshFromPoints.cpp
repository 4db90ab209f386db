// Convex hulls of point sets through Qhull: in space for a set with volume, and in the set's plane,
// filled by the planar triangulation, for a flat one. The hull is built aside and replaces the
// geometry only once it is complete, so a set without a hull leaves the mesh as it was. A hull may
// also be appended as a piece of its own, which the next append can take back.

#include "Scene/Elements/Mesh/Hull/MeshFromPoints.h"

#include "Communicate.h"
#include "Math/PlanarPoints.h"
#include "Math/PlanarTriangulation.h"
#include "Memory/ScratchpadMemory.h"
#include "Scene/Elements/Mesh/Hull/ConvexHull.h"

#include <libqhullcpp/Qhull.h>
#include <libqhullcpp/QhullError.h>
#include <libqhullcpp/QhullFacetList.h>
#include <libqhullcpp/QhullVertexSet.h>

#include <QString>

#include <array>
#include <cmath>
#include <iterator>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace tav {

namespace {

constexpr double PLANE_TOLERANCE = 1e-4;
// Points this close to one line, relative to the set's extent, span no area.
constexpr double LINE_TOLERANCE = 1e-12;

struct HullGeometry {
    std::vector<vec3> corners;
    std::vector<std::array<int, 3>> triangles;
};

bool isFinite(const dvec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Whether some point lies farther than limit from the line p0 + t·d (d of unit length); stops at the
// first such point, which in a set with volume comes early.
bool anyFartherFromLine(const std::deque<dvec3>& points, const dvec3& p0, const dvec3& d, double limit)
{
    for (const dvec3& p : points) {
        const dvec3 r = p - p0;
        if (length(r - d * dot(r, d)) > limit)
            return true;
    }
    return false;
}

// Why the points have no hull, or an empty string when they may have one.
std::string degeneracy(const std::deque<dvec3>& points)
{
    if (points.size() < 3)
        return "fewer than three points";
    const dvec3 p0 = points.front();
    dvec3 far = p0;
    double farSquared = 0.0;
    bool finite = true;
    for (const dvec3& p : points) {
        finite &= isFinite(p);
        const double squared = dot(p - p0, p - p0);
        if (squared > farSquared) {
            farSquared = squared;
            far = p;
        }
    }
    if (!finite)
        return "a coordinate that is not finite";
    const double extent = length(far - p0);
    if (extent == 0.0 || !anyFartherFromLine(points, p0, (far - p0) / extent, LINE_TOLERANCE * extent))
        return "all points on one line";
    return {};
}

// Qhull reads its coordinates from scratch pad 0, dimension values per point.
const double* stageCoordinates(const std::deque<dvec3>& points, const std::deque<dvec2>& planar, int dimension)
{
    double* coordinates = ScratchPad0::instance().array<double>(points.size() * size_t(dimension));
    for (size_t i = 0; i < points.size(); ++i) {
        double* c = coordinates + i * size_t(dimension);
        if (dimension == 2) {
            c[0] = planar[i].x;
            c[1] = planar[i].y;
        } else {
            c[0] = points[i].x;
            c[1] = points[i].y;
            c[2] = points[i].z;
        }
    }
    return coordinates;
}

void runQhull(orgQhull::Qhull& qhull, const double* coordinates, int dimension, size_t count)
{
    std::ostringstream messages;
    qhull.setErrorStream(&messages);
    qhull.setOutputStream(&messages);
    qhull.runQhull("", dimension, int(count), coordinates, CONVEX_HULL_QHULL_OPTIONS);
}

// The hull's corners in the set's plane, filled with triangles; the corners are mapped back to
// space through toSpace.
bool flatHull(orgQhull::Qhull& qhull, const mat34& toSpace, bool flag, HullGeometry& hull)
{
    std::deque<dvec2> corners;
    for (const orgQhull::QhullVertex& vertex : qhull.vertexList()) {
        const double* c = vertex.point().coordinates();
        corners.emplace_back(c[0], c[1]);
    }
    std::deque<dvec2> points;
    std::deque<TriangleIndices> triangles;
    if (!triangulatePoints2D(corners, points, triangles, flag, flag, true))
        return false;
    for (const dvec2& p : points)
        hull.corners.push_back(toVec3(mat34TransformPoint(toSpace, dvec3(p.x, p.y, 0.0))));
    for (const TriangleIndices& t : triangles)
        hull.triangles.push_back({t[0], t[1], t[2]});
    return true;
}

// Qhull lists a facet's vertices in no particular turn; each triangle is wound so that it faces the
// way of its facet's outward hyperplane.
void solidHull(orgQhull::Qhull& qhull, HullGeometry& hull)
{
    std::unordered_map<countT, int> indexOf;
    for (const orgQhull::QhullVertex& vertex : qhull.vertexList()) {
        indexOf.emplace(vertex.id(), int(hull.corners.size()));
        const double* c = vertex.point().coordinates();
        hull.corners.push_back(toVec3(dvec3(c[0], c[1], c[2])));
    }
    for (const orgQhull::QhullFacet& facet : qhull.facetList()) {
        std::array<int, 3> t{};
        int k = 0;
        for (const orgQhull::QhullVertex& vertex : facet.vertices())
            if (k < 3)
                t[size_t(k++)] = indexOf.at(vertex.id());
        if (k != 3)
            continue;
        const double* n = facet.hyperplane().coordinates();
        const dvec3 a(hull.corners[size_t(t[0])]), b(hull.corners[size_t(t[1])]), c(hull.corners[size_t(t[2])]);
        if (dot(cross(b - a, c - a), dvec3(n[0], n[1], n[2])) < 0.0)
            std::swap(t[1], t[2]);
        hull.triangles.push_back(t);
    }
}

// The hull of the points into hull; the reason for a failure otherwise.
std::string computeHull(const std::deque<dvec3>& points, bool flag, HullGeometry& hull)
{
    std::string reason = degeneracy(points);
    if (!reason.empty())
        return reason;
    // Only a flat set needs its plane coordinates.
    const FittedPlane plane = fitPlane(points);
    const bool flat = liesInPlane(points, plane, PLANE_TOLERANCE);
    std::deque<dvec2> planar;
    if (flat)
        appendPlaneCoordinates(points, plane, planar);
    const int dimension = flat ? 2 : 3;
    if (points.size() > ScratchPad0::capacity<double>() / size_t(dimension) || points.size() > size_t(INT32_MAX))
        return "too many points";
    try {
        orgQhull::Qhull qhull;
        runQhull(qhull, stageCoordinates(points, planar, dimension), dimension, points.size());
        if (!flat)
            solidHull(qhull, hull);
        else if (!flatHull(qhull, plane.toSpace(), flag, hull))
            return "the flat hull could not be triangulated";
    } catch (const orgQhull::QhullError& error) {
        return std::string("Qhull: ") + error.what();
    }
    return {};
}

} // namespace

void MeshFromPoints::buildConvexHull(const std::deque<vec3>& extraPoints, bool flag)
{
    if (extraPoints.empty() && verts.empty())
        return;
    std::deque<dvec3> all;
    for (const MeshVertex& v : verts)
        all.emplace_back(v.pos);
    for (const vec3& p : extraPoints)
        all.emplace_back(p);

    HullGeometry hull;
    const std::string reason = computeHull(all, flag, hull);
    if (!reason.empty()) {
        Communicate::instance().log(QString::fromStdString("Convex hull not built, the mesh is kept: " + reason),
                                    Communicate::Warning);
        return;
    }
    clearGeometry();
    reserveRecords(hull.corners.size(), 3 * hull.triangles.size(), hull.triangles.size());
    for (const vec3& corner : hull.corners)
        addVertex(corner);
    for (const std::array<int, 3>& t : hull.triangles)
        addFace({t[0], t[1], t[2]});
    changed(0);
    markSharpEdgesByAngle(flag ? 1.0f : 0.0f);
}

void MeshFromPoints::appendHull(const std::deque<vec3>& hullPoints, bool replaceLast)
{
    // Only a piece that still ends the mesh can be taken back: before the first piece, or when
    // the records were replaced since, the mesh is kept whole.
    HullPieceStart& last = lastHullPiece;
    // The counters append summed go back with the records, or the draw buffers, sized by the
    // triangle count, keep room for every piece ever replaced.
    int* const counters[] = {&vertexCount,  &edgeCount,    &faceCount,      &triangleCount,
                             &appendCount0, &appendCount1, &componentCount, &patchCount};
    int* const kept[] = {&last.vertexCount,  &last.edgeCount,    &last.faceCount,      &last.triangleCount,
                         &last.appendCount0, &last.appendCount1, &last.componentCount, &last.patchCount};
    if (replaceLast && last.set && last.verts <= verts.size() && last.edges <= edges.size()
        && last.faces <= faces.size()) {
        resizeVerts(int(last.verts));
        resizeEdges(int(last.edges));
        resizeFaces(int(last.faces));
        for (size_t k = 0; k < std::size(counters); ++k)
            *counters[k] = *kept[k];
        markDirty();
    }
    last.set = true;
    last.verts = verts.size();
    last.edges = edges.size();
    last.faces = faces.size();
    for (size_t k = 0; k < std::size(counters); ++k)
        *kept[k] = *counters[k];
    ConvexHull piece;
    piece.buildConvexHull(hullPoints, false);
    append(&piece, mat34());
}

} // namespace tav
