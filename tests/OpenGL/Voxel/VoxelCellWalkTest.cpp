// The mesher against a plain walk of every cell around the inside runs, as the cells are defined:
// the mesher skips cells whose corners agree and jumps over quiet layers, which must change
// neither the faces nor the vertex positions.

#include "OpenGL/Voxel/MarchingCubeFaces.h"
#include "OpenGL/Voxel/MarchingCubesTable.h"
#include "OpenGL/Voxel/MeshVoxelColumns.h"
#include "OpenGL/Voxel/VoxelFixtures.h"
#include "OpenGL/Voxel/VoxelZMap.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace tav::test {
namespace {

// Every cell with a lower corner column next to a column of set0, over the layers of each run;
// corners by isInside, x and y vertices from the x and y crossing maps or at the edge midpoint,
// z vertices from the z map. The sets must be quantised.
void referenceWalk(const VoxelColumns& set0, const VoxelColumns& set1, const VoxelColumns& set2, Mesh& mesh)
{
    // A map yields one point per lattice edge, so two crossings of a column within one layer could
    // not both be represented; hence the demand for quantised sets.
    VoxelZMap cz(0), cx(1), cy(2);
    set0.toZMap(cz);
    set1.toZMap(cx);
    set2.toZMap(cy);
    // One cache per edge direction (0 is x, 1 is y, 2 is z), because the three edges that start at
    // a lattice point share the same key. Cells around an edge thereby share its vertex.
    std::unordered_map<uint64_t, int> caches[3];
    // Neighbouring columns and successive runs reach the same cells; without this set their faces
    // would be added more than once.
    std::unordered_set<uint64_t> visited;
    // The numbering must agree with MARCHING_CUBES_EDGE_CORNERS, since corner c also supplies bit
    // c of the case that selects the table row.
    const int corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    // The order affects only how new vertices are numbered, which the comparison by position
    // ignores.
    const int order[12] = {0, 2, 1, 3, 4, 6, 5, 7, 8, 9, 10, 11};
    for (const auto& [key, column] : set0.columns) {
        const int x = VoxelColumns::columnU(key), y = VoxelColumns::columnV(key);
        // Crossings are taken in pairs, so the last one of an odd column starts no run: {-0.5,
        // 3.5, 6.25} is walked over layers -1 to 3 only.
        for (size_t i = 0; i + 1 < column.size(); i += 2)
            for (int z = int(std::floor(column[i])); z <= int(std::floor(column[i + 1])); ++z)
                for (const auto& [dx, dy] : {std::pair(-1, -1), std::pair(0, -1), std::pair(0, 0), std::pair(-1, 0)}) {
                    // Lower corner of one of the four cells that have this column as a vertical
                    // edge.
                    const int X = x + dx, Y = y + dy;
                    if (!visited.insert(voxelEdgeKey(X, Y, z)).second)
                        continue;
                    bool inside[8];
                    uint8_t cubeCase = 0;
                    for (int c = 0; c < 8; ++c) {
                        // Parity also marks points above the last crossing of an odd column as
                        // inside, so a neighbour's run can meet material that the column itself
                        // never walks.
                        inside[c] = set0.isInside(X + corner[c][0], Y + corner[c][1], z + corner[c][2]);
                        cubeCase = uint8_t(cubeCase | (inside[c] ? 1 << c : 0));
                    }
                    int edgeVertices[12];
                    for (const int e : order) {
                        const int a = MARCHING_CUBES_EDGE_CORNERS[e][0], b = MARCHING_CUBES_EDGE_CORNERS[e][1];
                        edgeVertices[e] = -1;
                        if (inside[a] == inside[b])
                            continue;
                        // An edge is identified by its lower end and direction, whichever cell
                        // looks at it. The edge from corner 1 (1, 0, 0) to corner 2 (1, 1, 0) has
                        // the lower end (1, 0, 0) and runs along y, direction 1.
                        int lower[3];
                        for (int k = 0; k < 3; ++k)
                            lower[k] = std::min(corner[a][k], corner[b][k]);
                        const int ex = X + lower[0], ey = Y + lower[1], ez = z + lower[2];
                        const int direction = corner[a][0] != corner[b][0] ? 0 : corner[a][1] != corner[b][1] ? 1 : 2;
                        auto& cache = caches[direction];
                        const auto hit = cache.find(voxelEdgeKey(ex, ey, ez));
                        if (hit != cache.end()) {
                            edgeVertices[e] = hit->second;
                            continue;
                        }
                        vec3 p;
                        // No lookup test is needed for z: the corners were classified by the same
                        // z columns, so a change between ez and ez + 1 implies a crossing in that
                        // layer. The x and y crossings come from other sets and may be absent,
                        // hence the midpoints.
                        if (direction == 2)
                            p = cz.point(ex, ey, ez);
                        else if (direction == 0)
                            p = cx.contains(ex, ey, ez) ? cx.point(ex, ey, ez) : vec3(float(ex) + 0.5f, float(ey), float(ez));
                        else
                            p = cy.contains(ex, ey, ez) ? cy.point(ex, ey, ez) : vec3(float(ex), float(ey) + 0.5f, float(ez));
                        edgeVertices[e] = mesh.addVertex(p);
                        cache.emplace(voxelEdgeKey(ex, ey, ez), edgeVertices[e]);
                    }
                    // Cells whose corners all agree get here too, but cases 0 and 255 have no
                    // triangles, which is why skipping such cells must not change the mesh.
                    addMarchingCubeFaces(mesh, cubeCase, edgeVertices);
                }
    }
}

using Position = std::array<float, 3>;
using Face = std::array<Position, 3>;

// The faces as position triples, each rotated to start at its least position.
std::multiset<Face> facesByPosition(const Mesh& mesh)
{
    std::multiset<Face> faces;
    const auto at = [&mesh](int v) {
        const vec3& p = mesh.verts[size_t(v)].pos;
        return Position{p.x, p.y, p.z};
    };
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        std::vector<int> corners;
        // The corners are collected in the order the edges are stored, each edge giving its start
        // vertex, so the triple keeps the winding of the face.
        for (const MeshEdge& edge : mesh.edges)
            if (edge.f == int(f))
                corners.push_back(edge.v1);
        EXPECT_EQ(corners.size(), 3u);
        Face face{at(corners[0]), at(corners[1]), at(corners[2])};
        // Rotating instead of sorting makes the starting corner irrelevant while a face wound the
        // other way still compares unequal. The multiset keeps duplicate faces, so a face added
        // twice is noticed.
        std::rotate(face.begin(), std::min_element(face.begin(), face.end()), face.end());
        faces.insert(face);
    }
    return faces;
}

TEST(VoxelCellWalkTest, MesherMakesTheFacesAndVerticesOfThePlainWalk)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<VoxelSolid>()> solid;
    };
    const Case cases[] = {
        {"sphere", [] { return analyticSolid(sphereRays(1.0), 0.1, 1.0); }},
        {"block", [] { return analyticSolid(boxRays(dvec3(0.7, 0.4, 1.1)), 0.1, 1.2); }},
        {"sphere with a missing x column",
         [] {
             auto solid = analyticSolid(sphereRays(0.6), 0.1, 0.6);
             solid->sets[1].columns.erase(VoxelColumns::columnKey(0, 0));
             return solid;
         }},
        {"odd column beside a run",
         [] {
             auto solid = std::make_unique<VoxelSolid>();
             // Column (0, 0) is walked over layers -1 to 3 and is inside again above 6.25 without
             // a run. The second run of column (1, 0), layers 8 and 9, passes beside that part,
             // and layers 4 to 7 between the runs are not walked at all.
             solid->sets[0].columns[VoxelColumns::columnKey(0, 0)] = {-0.5f, 3.5f, 6.25f};
             solid->sets[0].columns[VoxelColumns::columnKey(1, 0)] = {0.5f, 1.5f, 8.5f, 9.5f};
             return solid;
         }},
    };
    for (const Case& c : cases) {
        auto solid = c.solid();
        Mesh mesh;
        std::vector<int> fallbacks;
        // Compares the raw result of the cell walk, still in lattice coordinates, where midpoints
        // can be recognised by their fraction of one half.
        marchVoxelCells(solid->sets[0], solid->sets[1], solid->sets[2], mesh, fallbacks);
        Mesh reference;
        referenceWalk(solid->sets[0], solid->sets[1], solid->sets[2], reference);
        // Two empty meshes would compare equal, so the reference has to contain faces for the case
        // to mean anything.
        ASSERT_GT(reference.faces.size(), 0u) << c.what;
        // Counted separately because the faces are compared by position only and would not reveal
        // a vertex that was duplicated instead of shared.
        EXPECT_EQ(mesh.verts.size(), reference.verts.size()) << c.what;
        EXPECT_TRUE(facesByPosition(mesh) == facesByPosition(reference)) << c.what;
        for (const int v : fallbacks) {
            // Fallback vertices sit at the middle of an x or y edge. The z coordinate is left out,
            // since z vertices come from the z crossings themselves.
            const vec3& p = mesh.verts[size_t(v)].pos;
            EXPECT_TRUE(p.x - std::floor(p.x) == 0.5f || p.y - std::floor(p.y) == 0.5f) << c.what;
        }
    }
}

} // namespace
} // namespace tav::test
