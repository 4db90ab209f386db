#include "OpenGL/Voxel/MarchingCubesTable.h"

#include "OpenGL/Voxel/MarchingCubeFaces.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace tav {
namespace {

// Drawn faces of a case as edge triples, in drawing order (second and first entry swapped back).
std::vector<std::array<int, 3>> drawnFaces(int cubeCase)
{
    std::vector<std::array<int, 3>> faces;
    const MarchingCubesCase& row = marchingCubesTable()[size_t(cubeCase)];
    for (int k = 0; k < row.count; ++k) {
        const auto& t = row.triangles[size_t(k)];
        faces.push_back({t[1], t[0], t[2]});
    }
    return faces;
}

bool edgeCrosses(int cubeCase, int edge)
{
    return (cubeCase >> MARCHING_CUBES_EDGE_CORNERS[edge][0] & 1) != (cubeCase >> MARCHING_CUBES_EDGE_CORNERS[edge][1] & 1);
}

// The edge's midpoint doubled, so that it is integral.
std::array<int, 3> doubledMidpoint(int edge)
{
    std::array<int, 3> p{};
    for (int c : MARCHING_CUBES_EDGE_CORNERS[edge])
        for (int i = 0; i < 3; ++i)
            p[size_t(i)] += MARCHING_CUBES_CORNER_OFFSETS[c][i];
    return p;
}

// A triangle's side equal to a triple rotation of the given one.
bool sameUpToRotation(std::array<int, 3> a, const std::array<int, 3>& b)
{
    for (int r = 0; r < 3; ++r) {
        if (a == b)
            return true;
        std::rotate(a.begin(), a.begin() + 1, a.end());
    }
    return false;
}

TEST(MarchingCubesTableTest, TellingRowsMatchUpToRotation)
{
    const auto stored = [](int cubeCase) {
        std::vector<std::array<int, 3>> triples;
        const MarchingCubesCase& row = marchingCubesTable()[size_t(cubeCase)];
        for (int k = 0; k < row.count; ++k)
            triples.push_back({row.triangles[size_t(k)][0], row.triangles[size_t(k)][1], row.triangles[size_t(k)][2]});
        return triples;
    };
    const auto holds = [](const std::vector<std::array<int, 3>>& triples, const std::array<int, 3>& wanted) {
        return std::any_of(triples.begin(), triples.end(),
                           [&](const std::array<int, 3>& t) { return sameUpToRotation(t, wanted); });
    };
    ASSERT_EQ(stored(1).size(), 1u);
    EXPECT_TRUE(holds(stored(1), {0, 8, 3}));
    ASSERT_EQ(stored(3).size(), 2u);
    EXPECT_TRUE(holds(stored(3), {1, 8, 3}));
    EXPECT_TRUE(holds(stored(3), {9, 8, 1}));
    EXPECT_TRUE(stored(0).empty());
    EXPECT_TRUE(stored(255).empty());
}

TEST(MarchingCubesTableTest, EveryRowUsesExactlyTheEdgesWhoseCornersDiffer)
{
    for (int c = 0; c < 256; ++c) {
        std::set<int> used;
        for (const auto& face : drawnFaces(c))
            used.insert(face.begin(), face.end());
        std::set<int> crossing;
        for (int e = 0; e < 12; ++e)
            if (edgeCrosses(c, e))
                crossing.insert(e);
        EXPECT_EQ(used, crossing) << "case " << c;
    }
}

using DirectedSides = std::multiset<std::pair<std::array<int, 3>, std::array<int, 3>>>;

// The directed sides of a case's drawn triangles that lie in the cell face where coordinate `axis`
// is `side`, as doubled midpoints with that coordinate dropped; a side met in both directions within
// the cell (a diagonal of its own polygon) cancels out.
DirectedSides sidesOnCellFace(int cubeCase, int axis, int side)
{
    DirectedSides sides;
    for (const auto& face : drawnFaces(cubeCase))
        for (size_t k = 0; k < 3; ++k) {
            std::array<int, 3> a = doubledMidpoint(face[k]), b = doubledMidpoint(face[(k + 1) % 3]);
            if (a[size_t(axis)] != 2 * side || b[size_t(axis)] != 2 * side)
                continue;
            a[size_t(axis)] = b[size_t(axis)] = 0;
            const auto reverse = sides.find({b, a});
            if (reverse != sides.end())
                sides.erase(reverse);
            else
                sides.insert({a, b});
        }
    return sides;
}

// The corner of the cell above along `axis` that coincides with corner k (on the high face).
int cornerAcross(int k, int axis)
{
    for (int m = 0; m < 8; ++m) {
        bool same = MARCHING_CUBES_CORNER_OFFSETS[m][axis] == 0;
        for (int i = 0; i < 3; ++i)
            same = same && (i == axis || MARCHING_CUBES_CORNER_OFFSETS[m][i] == MARCHING_CUBES_CORNER_OFFSETS[k][i]);
        if (same)
            return m;
    }
    return -1;
}

// Two cells that share a face and agree on its corners cut it along the same segments, run in
// opposite directions, whatever their other corners: meshes close across every cell face.
TEST(MarchingCubesTableTest, AdjacentCellsCloseAcrossTheirSharedFace)
{
    for (int axis = 0; axis < 3; ++axis)
        for (int low = 0; low < 256; ++low) {
            const DirectedSides lowSides = sidesOnCellFace(low, axis, 1);
            for (int high = 0; high < 256; ++high) {
                bool agree = true;
                for (int k = 0; k < 8; ++k)
                    if (MARCHING_CUBES_CORNER_OFFSETS[k][axis] == 1)
                        agree = agree && (low >> k & 1) == (high >> cornerAcross(k, axis) & 1);
                if (!agree)
                    continue;
                DirectedSides reversed;
                for (const auto& [a, b] : sidesOnCellFace(high, axis, 0))
                    reversed.insert({b, a});
                ASSERT_EQ(lowSides, reversed) << "cases " << low << " below " << high << " along axis " << axis;
            }
        }
}

TEST(MarchingCubesTableTest, OneInsideCornerGivesOneOutwardTriangle)
{
    Mesh mesh;
    int edgeVertices[12];
    for (int e = 0; e < 12; ++e) {
        const std::array<int, 3> p = doubledMidpoint(e);
        edgeVertices[e] = mesh.addVertex(vec3(float(p[0]) / 2, float(p[1]) / 2, float(p[2]) / 2));
    }
    addMarchingCubeFaces(mesh, 1, edgeVertices);
    ASSERT_EQ(mesh.faces.size(), 1u);
    // The vertices of edges 8, 0 and 3 in this order, up to rotation.
    std::vector<int> corners;
    for (const MeshEdge& edge : mesh.edges)
        corners.push_back(edge.v1);
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_TRUE(sameUpToRotation({corners[0], corners[1], corners[2]}, {edgeVertices[8], edgeVertices[0], edgeVertices[3]}));
    const vec3 a = mesh.verts[size_t(corners[0])].pos, b = mesh.verts[size_t(corners[1])].pos,
               c = mesh.verts[size_t(corners[2])].pos;
    EXPECT_GT(dot(cross(b - a, c - a), a), 0.0f) << "the normal leaves corner 0";
}

} // namespace
} // namespace tav
