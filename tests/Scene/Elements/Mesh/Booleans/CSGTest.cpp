// Mesh booleans: the segment/triangle test, the cell grid's intersection pass, and the boolean on
// closed meshes, with a corpus of touching configurations that must fail cleanly or close.

#include "Scene/Elements/Mesh/Booleans/CSG.h"

#include "Math/Rotation.h"
#include "Scene/Elements/Mesh/Booleans/CSGKernels.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace tav::test {
namespace {

using CSGTest = MeshTest;

// An empty mesh counts as closed, which the disjoint intersection relies on.
bool closed(const Mesh& mesh)
{
    for (const MeshEdge& e : mesh.edges)
        if (e.border())
            return false;
    return true;
}

mat34 moved(const dvec3& offset) { return diagonalTransform(1.0, offset); }

TEST(CSGKernelsTest, SegmentTriangleCodes)
{
    // A right triangle in the plane z = 0, so the z values of a segment show directly where it
    // meets the plane.
    const dvec3 V0(0, 0, 0), V1(1, 0, 0), V2(0, 1, 0);
    const struct {
        const char* name;
        dvec3 P0, P1;
        // A ray goes on beyond P1. The segment ending at z = -1e-9 would need a parameter just
        // above 1 to reach the plane, so it misses as a segment but hits as a ray. Going from z =
        // 1 to 2 needs parameter -1, which a ray refuses too.
        bool ray;
        int code;
    } cases[] = {
        {"crossing", {0.2, 0.2, -1}, {0.2, 0.2, 1}, false, SEGMENT_HITS_TRIANGLE},
        {"in the plane", {0.2, 0.2, 0}, {0.5, 0.1, 0}, false, COPLANAR_SEGMENT},
        {"parallel off the plane", {0.2, 0.2, 1}, {0.5, 0.1, 1}, false, PARALLEL_SEGMENT},
        {"ending on the triangle", {0.2, 0.2, -1}, {0.2, 0.2, 0}, false, SEGMENT_HITS_TRIANGLE},
        {"ending short of it", {0.2, 0.2, -1}, {0.2, 0.2, -1e-9}, false, OUTSIDE_SEGMENT},
        {"ending short of it, as a ray", {0.2, 0.2, -1}, {0.2, 0.2, -1e-9}, true, SEGMENT_HITS_TRIANGLE},
        {"behind the ray", {0.2, 0.2, 1}, {0.2, 0.2, 2}, true, OUTSIDE_SEGMENT},
        {"through an edge", {0.5, 0.0, -1}, {0.5, 0.0, 1}, false, SEGMENT_HITS_TRIANGLE},
        {"through a corner", {0, 0, -1}, {0, 0, 1}, false, SEGMENT_HITS_TRIANGLE},
        {"beside it", {0.8, 0.8, -1}, {0.8, 0.8, 1}, false, OUTSIDE_TRIANGLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(segmentTriangleCode(c.P0, c.P1, V0, V1, V2, c.ray), c.code);
    }
    // The three corners lie on one line and span no area. The segment passes through the first
    // corner, yet the degenerate code must win over a hit.
    EXPECT_EQ(segmentTriangleCode({0, 0, -1}, {0, 0, 1}, V0, V1, dvec3(2, 0, 0), false), DEGENERATE_TRIANGLE);
}

// A long edge filed under many cells still gives one hit per face it crosses.
TEST_F(CSGTest, AnEdgeSpanningManyCellsHitsEachFaceOnce)
{
    auto plate = buildMesh(grid(8));
    auto blade = buildMesh(singleTriangle());
    MeshWorldCopy a, b;
    // The triangle's sides stand through the plate at a slant across several of its quads.
    mat34 stand;
    stand.m[0] = 7.3;
    stand.m[2] = 0.5;
    stand.m[3] = 0.2;
    stand.m[5] = -3.0;
    stand.setTranslation(dvec3(0.35, 0.45, 1.7));
    copyMeshToWorld(*blade, stand, a);
    copyMeshToWorld(*plate, mat34(), b);
    // One grid serves both meshes, since cell keys can be compared only when origin and cell size
    // agree.
    const CellGrid grid = csgCellGrid(a, b);
    CellTable edgesA, facesA, edgesB, facesB;
    registerMeshCells(*a.working, grid, a.positions, edgesA, facesA);
    registerMeshCells(*b.working, grid, b.positions, edgesB, facesB);
    // More entries than edges means that some edge is filed under several cells. Without this the
    // test would not exercise repeated meetings of the same edge and face.
    EXPECT_GT(edgesA.entries.size(), a.working->edges.size());
    CSGHitTable hitsAB, hitsBA;
    // The first table takes the edges of a, the blade, against the faces of b, the plate; the
    // second takes the opposite pairing.
    EXPECT_TRUE(intersectEdgesWithFaces(a, b, edgesA, facesA, edgesB, facesB, hitsAB, hitsBA));
    // Two sides of the triangle cross the plane z = 0 once each, inside the plate.
    EXPECT_EQ(hitsAB.size(), 2u);
    for (const auto& [key, hit] : hitsAB)
        EXPECT_NEAR(hit.point.z, 0.0, 1e-12);
}

// The cells of the box from lo to hi that lie in both meshes' boxes, each with index, sorted.
void fileByHand(const CellGrid& grid, const Box& other, const Box& own, const dvec3& lo, const dvec3& hi, int index,
                std::vector<std::pair<uint64_t, int>>& entries)
{
    // Rounding down matters for points below the origin: a quotient of -0.5 belongs to cell -1,
    // while a plain conversion to int would put it in cell 0.
    const auto cell = [&](const dvec3& p, int k) {
        return int(std::floor((p[k] - grid.origin[k]) / grid.cellSize[k]));
    };
    int first[3], last[3];
    for (int k = 0; k < 3; ++k) {
        // Clips the range to the cells that both meshes' boxes reach. An element covering cells 2
        // to 9, with boxes covering 4 to 20 and 0 to 7, is filed under 4 to 7.
        first[k] = std::max({cell(lo, k), cell(other.min, k), cell(own.min, k)});
        last[k] = std::min({cell(hi, k), cell(other.max, k), cell(own.max, k)});
    }
    // An element outside the shared region has a first cell above its last on some axis, so the
    // loops add nothing.
    for (int x = first[0]; x <= last[0]; ++x)
        for (int y = first[1]; y <= last[1]; ++y)
            for (int z = first[2]; z <= last[2]; ++z)
                entries.emplace_back(cellKey(x, y, z), index);
}

// Large enough plates that the shared cells need more than one digit of the table's sort.
TEST_F(CSGTest, CellTablesHoldEveryElementUnderEachSharedCellInOrder)
{
    auto plate = buildMesh(grid(48));
    // The tilt of 0.4 radians and the offset leave the two boxes overlapping only in part, so some
    // elements must be filed and others left out.
    mat34 tilted = toMat34(rotationFromAxisSinCos(normalizedVec3d(dvec3(1, 0.2, 0)), std::sin(0.4), std::cos(0.4)),
                           dvec3(7.3, -5.1, 0.2));
    MeshWorldCopy a, b;
    copyMeshToWorld(*plate, mat34(), a);
    copyMeshToWorld(*plate, tilted, b);
    const CellGrid grid = csgCellGrid(a, b);
    CellTable edges, faces;
    registerMeshCells(*a.working, grid, a.positions, edges, faces);

    std::vector<std::pair<uint64_t, int>> expectedEdges, expectedFaces;
    const Mesh& working = *a.working;
    for (size_t i = 0; i < working.edges.size(); ++i) {
        const MeshEdge& e = working.edges[i];
        // An edge whose index is below its h is passed over: index 5 with h 9 is skipped, index 9
        // with h 5 is filed. The expected list thus holds such a pair once, under the larger
        // index.
        if (int(i) < e.h)
            continue;
        Box box;
        box.extend(a.positions[size_t(e.v0)]);
        box.extend(a.positions[size_t(e.v1)]);
        fileByHand(grid, b.box, a.box, box.min, box.max, int(i), expectedEdges);
    }
    for (size_t f = 0; f < working.faces.size(); ++f) {
        // The working copy is triangulated, so three corners describe each face.
        int c[3];
        triangleCorners(working, int(f), c);
        // Filing goes by bounding box, so a slanted triangle also appears under cells that its box
        // touches but its surface does not.
        Box box;
        for (int corner : c)
            box.extend(a.positions[size_t(corner)]);
        fileByHand(grid, b.box, a.box, box.min, box.max, int(f), expectedFaces);
    }
    // Orders by cell key and then by index, the order in which the table must already hold its
    // entries.
    std::sort(expectedEdges.begin(), expectedEdges.end());
    std::sort(expectedFaces.begin(), expectedFaces.end());
    // Copies the entries as they stand, without sorting, so the comparisons below test their order
    // as well as their content.
    const auto entriesOf = [](const CellTable& table) {
        std::vector<std::pair<uint64_t, int>> found;
        for (const CellTable::Entry& entry : table.entries)
            found.emplace_back(entry.key, entry.index);
        return found;
    };
    EXPECT_EQ(entriesOf(edges), expectedEdges);
    EXPECT_EQ(entriesOf(faces), expectedFaces);
    // The first quad lies outside the tilted plate's box.
    EXPECT_TRUE(std::none_of(faces.entries.begin(), faces.entries.end(),
                             [](const CellTable::Entry& entry) { return entry.index == 0; }));
}

struct VolumeCase {
    int operation;
    double volume;
};

// Two unit cubes overlapping by a generic offset; the overlap is 0.69 x 0.73 x 0.77.
TEST_F(CSGTest, OverlappingCubesGiveClosedResultsOfTheRightVolume)
{
    // Each side is 1 minus the offset: 0.69, 0.73 and 0.77 give about 0.3878. The union is then
    // about 1.6122 and the subtraction about 0.6122.
    const double overlap = 0.69 * 0.73 * 0.77;
    const VolumeCase cases[] = {
        {CSG_UNION, 2.0 - overlap},
        {CSG_INTERSECTION, overlap},
        {CSG_SUBTRACTION, 1.0 - overlap},
    };
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(c.operation);
        Mesh* a = buildMesh(cube()).release();
        // The boolean takes over both meshes and leaves the result in the first, so that pointer
        // is wrapped again only once success is known.
        ASSERT_TRUE(csgBoolean(a, buildMesh(cube()).release(), mat34(), moved({0.31, 0.27, 0.23}), c.operation));
        std::unique_ptr<Mesh> result(a);
        EXPECT_EQ(result->check(), "");
        EXPECT_TRUE(closed(*result));
        EXPECT_NEAR(enclosedVolume(*result), c.volume, 1e-6);
    }
}

TEST_F(CSGTest, DisjointAndEnclosedPairs)
{
    const struct {
        const char* name;
        // Half size gives B a volume of 0.5 * 0.5 * 0.5 = 0.125, so subtracting it while enclosed
        // leaves 0.875, and a union with it leaves A's 1.0.
        double scaleB;
        dvec3 offsetB;
        int operation;
        double volume;
    } cases[] = {
        {"disjoint union", 1.0, {3, 0, 0}, CSG_UNION, 2.0},
        {"disjoint intersection", 1.0, {3, 0, 0}, CSG_INTERSECTION, 0.0},
        {"disjoint subtraction", 1.0, {3, 0, 0}, CSG_SUBTRACTION, 1.0},
        {"disjoint clip", 1.0, {3, 0, 0}, CSG_CLIP, 1.0},
        {"enclosed union", 0.5, {0.21, 0.22, 0.23}, CSG_UNION, 1.0},
        {"enclosed intersection", 0.5, {0.21, 0.22, 0.23}, CSG_INTERSECTION, 0.125},
        // The enclosed cube becomes a cavity: its faces turn inwards.
        {"enclosed subtraction", 0.5, {0.21, 0.22, 0.23}, CSG_SUBTRACTION, 0.875},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh* a = buildMesh(cube()).release();
        // Must succeed even where the surfaces never cross. A disjoint intersection is a valid
        // empty result with volume 0, not a failure, and a disjoint clip keeps the whole of A.
        ASSERT_TRUE(
            csgBoolean(a, buildMesh(cube()).release(), mat34(), diagonalTransform(c.scaleB, c.offsetB), c.operation));
        std::unique_ptr<Mesh> result(a);
        EXPECT_EQ(result->check(), "");
        EXPECT_TRUE(closed(*result));
        EXPECT_NEAR(enclosedVolume(*result), c.volume, 1e-6);
    }
}

TEST_F(CSGTest, CuttingKeepsAllOfAWithTheCurveAsSharpEdges)
{
    // These three operations remove nothing from A, so the volume stays 1 whatever B overlaps.
    for (int operation : {CSG_CONTOUR, CSG_CUT, CSG_SPLIT}) {
        SCOPED_TRACE(operation);
        Mesh* a = buildMesh(cube()).release();
        ASSERT_TRUE(csgBoolean(a, buildMesh(cube()).release(), mat34(), moved({0.31, 0.27, 0.23}), operation));
        std::unique_ptr<Mesh> result(a);
        EXPECT_EQ(result->check(), "");
        EXPECT_TRUE(closed(*result));
        EXPECT_NEAR(enclosedVolume(*result), 1.0, 1e-6);
        // The cube starts with six faces; a higher count shows that the intersection curve really
        // divided some of them.
        EXPECT_GT(result->faces.size(), 6u);
    }
}

// Touching configurations: each either fails (both meshes gone) or gives a closed, checked mesh.
TEST_F(CSGTest, TouchingConfigurationsCloseOrFailCleanly)
{
    const struct {
        const char* name;
        dvec3 offsetB;
    } cases[] = {
        {"identical", {0, 0, 0}},   {"coplanar faces", {0.5, 0.5, 0}}, {"face to face", {1, 0.3, 0.2}},
        {"shared edge", {1, 1, 0}}, {"touching corners", {1, 1, 1}},   {"coplanar overlap", {0.3, 0.2, 1}},
    };
    for (const auto& c : cases)
        for (int operation = CSG_UNION; operation <= CSG_SPLIT; ++operation) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(operation));
            Mesh* a = buildMesh(cube()).release();
            // Failure is an accepted outcome here. Both meshes are already gone by then, so the
            // loop moves on without touching or deleting a.
            if (!csgBoolean(a, buildMesh(cube()).release(), mat34(), moved(c.offsetB), operation))
                continue;
            std::unique_ptr<Mesh> result(a);
            // No volume is checked, since a touching case may be resolved in more than one way;
            // what counts is that a reported success leaves a consistent mesh without borders.
            EXPECT_EQ(result->check(), "");
            EXPECT_TRUE(closed(*result));
        }
}

} // namespace
} // namespace tav::test
