// Convex hulls of point sets: flat and solid hulls, their sharp edges, and the point sets that
// have no hull, which keep the mesh as it was; hulls appended as pieces, the newest redone, and the
// copies that keep their kind and points.

#include "Scene/Elements/Mesh/Hull/ConvexHull.h"
#include "Scene/Elements/Mesh/Hull/SolidDraw.h"

#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Elements/Mesh/MeshWalks.h"
#include "Scene/RecordFixtures.h"

#include <cmath>
#include <limits>
#include <random>

namespace tav::test {
namespace {

using MeshFromPointsTest = MeshTest;

const char* const KEPT_WARNING = "Convex hull not built, the mesh is kept: ";

std::deque<vec3> cubeCorners()
{
    std::deque<vec3> corners;
    for (int i = 0; i < 8; ++i)
        corners.emplace_back(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1));
    return corners;
}

// The unit normal and a point of every face's plane.
std::vector<std::pair<dvec3, dvec3>> facePlanes(const Mesh& mesh)
{
    std::vector<std::pair<dvec3, dvec3>> planes;
    for (const MeshFace& face : mesh.faces) {
        const std::vector<int> c = mesh.faceVertices(face);
        const dvec3 a(mesh.verts[size_t(c[0])].pos), b(mesh.verts[size_t(c[1])].pos), d(mesh.verts[size_t(c[2])].pos);
        planes.emplace_back(normalizedVec3d(cross(b - a, d - a)), a);
    }
    return planes;
}

// The largest distance of the point outside any of the planes (0 for a point on or behind all).
double largestDistanceOutside(const std::vector<std::pair<dvec3, dvec3>>& planes, const vec3& point)
{
    double largest = 0.0;
    for (const auto& [normal, onPlane] : planes)
        largest = std::max(largest, dot(dvec3(point) - onPlane, normal));
    return largest;
}

struct HullCase {
    const char* name;
    std::deque<vec3> points;
    bool flag;
    int triangles;
    int sharp;   // sharp half-edges
    int borders; // border half-edges: a flat hull is one open polygon
};

TEST_F(MeshFromPointsTest, FlatAndSolidHullsHaveTheirTrianglesAndSharpEdges)
{
    const HullCase cases[] = {
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, false, 2, 6, 4},
        {"cube corners", cubeCorners(), false, 12, 36, 0},
        // Only the twelve cube edges stay sharp; the six diagonals within its sides are smooth.
        {"cube corners, coplanar faces smooth", cubeCorners(), true, 12, 24, 0},
        // Within 1e-4 of a plane counts as flat; an inner point is not a hull corner.
        {"nearly flat", {{0, 0, 0}, {2, 0, 0.00004f}, {2, 2, 0}, {0, 2, -0.00004f}, {1, 1, 0.00003f}}, false, 2, 6, 4},
    };
    for (const HullCase& c : cases) {
        SCOPED_TRACE(c.name);
        MeshFromPoints mesh;
        mesh.buildConvexHull(c.points, c.flag);
        EXPECT_EQ(mesh.check(), "");
        EXPECT_EQ(int(mesh.faces.size()), c.triangles);
        EXPECT_EQ(sharpHalfEdges(mesh), c.sharp);
        EXPECT_EQ(borderHalfEdges(mesh), c.borders);
    }
}

TEST_F(MeshFromPointsTest, ASolidHullFacesOutwardsAndEnclosesTheCube)
{
    MeshFromPoints mesh;
    mesh.buildConvexHull(cubeCorners(), false);
    EXPECT_NEAR(mesh.signedVolumeTimes6(), 6.0, 1e-4);
}

TEST_F(MeshFromPointsTest, AnEmptyPointListRebuildsTheHullOfTheVertices)
{
    const PolygonSoup soup = cube();
    MeshFromPoints mesh;
    for (const vec3& p : soup.points)
        mesh.addVertex(p);
    for (const std::vector<int>& polygon : soup.polygons)
        mesh.addFace(polygon);
    mesh.changed(0);
    mesh.buildConvexHull({}, false);
    EXPECT_EQ(mesh.check(), "");
    EXPECT_EQ(mesh.faces.size(), 12u);

    MeshFromPoints empty;
    LogLines log;
    empty.buildConvexHull({}, false);
    EXPECT_TRUE(empty.verts.empty());
    EXPECT_TRUE(log.texts().empty());
}

// A point set without a hull must neither throw out of Qhull nor leave a half-built mesh.
TEST_F(MeshFromPointsTest, PointSetsWithoutAHullKeepTheMeshWithAWarning)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        std::deque<vec3> points;
        const char* reason;
    } cases[] = {
        {"two points", {{0, 0, 0}, {1, 0, 0}}, "fewer than three points"},
        {"collinear", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {-1, -1, -1}}, "all points on one line"},
        {"coincident", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, "all points on one line"},
        {"not a number", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, nan}}, "a coordinate that is not finite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogLines log;
        MeshFromPoints mesh;
        mesh.buildConvexHull(c.points, false);
        EXPECT_TRUE(mesh.verts.empty());
        ASSERT_EQ(log.texts().size(), 1u);
        EXPECT_EQ(log.texts()[0], std::string(KEPT_WARNING) + c.reason);
    }
}

TEST_F(MeshFromPointsTest, AFailedRebuildKeepsTheOldHull)
{
    MeshFromPoints mesh;
    mesh.buildConvexHull(cubeCorners(), false);
    // The cube's corners plus an infinite point: the whole set has no hull.
    LogLines log;
    mesh.buildConvexHull({vec3(std::numeric_limits<float>::infinity(), 0, 0)}, false);
    EXPECT_EQ(log.texts().size(), 1u);
    EXPECT_EQ(mesh.faces.size(), 12u);
    EXPECT_EQ(mesh.check(), "");
}

TEST_F(MeshFromPointsTest, AConvexHullClonesAsAConvexHull)
{
    ConvexHull hull;
    hull.buildConvexHull(cubeCorners(), false);
    hull.normOffset = vec3(1, 2, 3);
    hull.normScale = 4.0f;
    std::unique_ptr<Element> copy(hull.clone());
    auto* asHull = dynamic_cast<ConvexHull*>(copy.get());
    ASSERT_NE(asHull, nullptr);
    EXPECT_EQ(asHull->faces.size(), 12u);
    EXPECT_EQ(asHull->normOffset, hull.normOffset);
    EXPECT_EQ(asHull->normScale, hull.normScale);
    std::unique_ptr<Element> plain(hull.Mesh::clone());
    EXPECT_EQ(dynamic_cast<MeshFromPoints*>(plain.get()), nullptr);
}

// The unit cube's corners moved by (dx, 0, 0).
std::deque<vec3> cubeCornersAt(float dx)
{
    std::deque<vec3> corners = cubeCorners();
    for (vec3& p : corners)
        p.x += dx;
    return corners;
}

// Each hull is appended as a piece of its own; replaceLast takes back only the newest piece,
// counters included.
TEST_F(MeshFromPointsTest, AppendedHullsArePiecesOfWhichTheNewestCanBeRedone)
{
    MeshFromPoints mesh;
    mesh.appendHull(cubeCornersAt(0.0f), false);
    mesh.appendHull(cubeCornersAt(3.0f), false);
    mesh.changed(0);
    EXPECT_EQ(mesh.check(), "");
    EXPECT_EQ(mesh.componentCount, 2);
    EXPECT_EQ(mesh.faces.size(), 24u);
    const int counters[2] = {mesh.appendCount0, mesh.appendCount1};

    mesh.appendHull(cubeCornersAt(6.0f), true);
    mesh.changed(0);
    EXPECT_EQ(mesh.check(), "");
    EXPECT_EQ(mesh.componentCount, 2);
    EXPECT_EQ(mesh.appendCount0, counters[0]);
    EXPECT_EQ(mesh.appendCount1, counters[1]);
    const Box box = mesh.boundingBox(mat34());
    EXPECT_EQ(box.min.x, 0.0);
    EXPECT_EQ(box.max.x, 7.0) << "the second piece moved to 6";

    LogLines log;
    mesh.appendHull({vec3(0, 0, 0), vec3(1, 0, 0)}, true);
    mesh.changed(0);
    EXPECT_EQ(log.texts().size(), 1u) << "a set without hull";
    EXPECT_EQ(mesh.componentCount, 1) << "the newest piece was still taken back";
    mesh.appendHull(cubeCornersAt(9.0f), true);
    mesh.changed(0);
    EXPECT_EQ(mesh.componentCount, 2) << "the empty piece was the newest";
}

// Redoing the newest piece again and again, as a solid drawn with Shift held does at each update,
// leaves the counters that size the draw buffers at what the records hold.
TEST_F(MeshFromPointsTest, RedoneHullPiecesLeaveTheCountersAtTheRecords)
{
    MeshFromPoints mesh;
    mesh.appendHull(cubeCornersAt(0.0f), false);
    mesh.appendHull(cubeCornersAt(3.0f), false);
    for (int update = 1; update <= 10; ++update) {
        SCOPED_TRACE(update);
        mesh.appendHull(cubeCornersAt(3.0f + 0.1f * float(update)), true);
        mesh.changed(0);
        ASSERT_EQ(mesh.check(), "");
        int triangles = 0;
        for (size_t f = 0; f < mesh.faces.size(); ++f)
            mesh_walks::forEachLoopEdge(mesh, mesh.faces[f].e, [&](int) { ++triangles; });
        triangles -= 2 * int(mesh.faces.size());
        EXPECT_EQ(triangles, 24);
        EXPECT_EQ(mesh.triangleCount, triangles);
        EXPECT_EQ(mesh.faceCount, int(mesh.faces.size()));
        EXPECT_EQ(mesh.edgeCount, int(mesh.edges.size()));
        EXPECT_EQ(mesh.vertexCount, int(mesh.verts.size()));
    }
}

// Replacing before anything was appended keeps what the mesh holds: a mesh read from a file, or a
// copy of one that appended before, has no piece of its own to take back.
TEST_F(MeshFromPointsTest, ReplacingBeforeTheFirstAppendKeepsTheMesh)
{
    MeshFromPoints mesh;
    mesh.buildConvexHull(cubeCorners(), false);
    mesh.points = cubeCorners();
    mesh.appendHull(cubeCornersAt(3.0f), true);
    mesh.changed(0);
    EXPECT_EQ(mesh.componentCount, 2);
    EXPECT_EQ(mesh.check(), "");

    std::unique_ptr<Element> copied(mesh.clone());
    auto* copy = dynamic_cast<MeshFromPoints*>(copied.get());
    ASSERT_NE(copy, nullptr) << "a copy keeps its kind";
    EXPECT_EQ(copy->points, mesh.points);
    copy->appendHull(cubeCornersAt(6.0f), true);
    copy->changed(0);
    EXPECT_EQ(copy->componentCount, 3) << "the copy took back none of the original's pieces";
    EXPECT_EQ(copy->check(), "");
}

// The solid of the SolidDraw mode starts empty; its copy is a solid again, with the geometry, the
// kept points and the normalisation, so a draw tool copied from the Tool box goes on appending.
TEST_F(MeshFromPointsTest, ASolidDrawsCopyIsASolidDrawWithItsPoints)
{
    SolidDraw solid;
    EXPECT_EQ(solid.verts.size(), 0u);
    EXPECT_EQ(solid.dataType, 0);
    solid.setPoints({vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1), vec3(0, 0, 0)});
    solid.appendHull(cubeCornersAt(0.0f), false);
    solid.changed(0);
    solid.normOffset = vec3(1, 2, 3);
    solid.normScale = 0.5f;

    std::unique_ptr<Element> copied(solid.clone());
    auto* copy = dynamic_cast<SolidDraw*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->points, solid.points);
    EXPECT_EQ(copy->verts.size(), 8u);
    EXPECT_EQ(copy->faces.size(), solid.faces.size());
    EXPECT_EQ(copy->normOffset, vec3(1, 2, 3));
    EXPECT_EQ(copy->normScale, 0.5f);
    copy->appendHull(cubeCornersAt(3.0f), false);
    copy->changed(0);
    EXPECT_EQ(copy->componentCount, 2);
    EXPECT_EQ(solid.componentCount, 1) << "the original is left alone";
}

TEST_F(MeshFromPointsTest, AMillionPointsInABallGiveAClosedConvexHull)
{
    std::mt19937 random(15);
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    std::deque<vec3> points;
    while (points.size() < 1000000) {
        const vec3 p(coordinate(random), coordinate(random), coordinate(random));
        if (dot(p, p) <= 1.0f)
            points.push_back(p);
    }
    MeshFromPoints mesh;
    mesh.buildConvexHull(points, false);
    ASSERT_EQ(mesh.check(), "");
    EXPECT_EQ(borderHalfEdges(mesh), 0);
    EXPECT_GT(mesh.signedVolumeTimes6(), 0.0);
    const auto planes = facePlanes(mesh);
    double outside = 0.0;
    for (const MeshVertex& v : mesh.verts)
        outside = std::max(outside, largestDistanceOutside(planes, v.pos));
    for (size_t i = 0; i < points.size(); i += 1000)
        outside = std::max(outside, largestDistanceOutside(planes, points[i]));
    EXPECT_LT(outside, 1e-5);
}

} // namespace
} // namespace tav::test
