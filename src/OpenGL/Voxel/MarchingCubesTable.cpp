#include "OpenGL/Voxel/MarchingCubesTable.h"

#include "Assert.h"

#include <cstddef>
#include <vector>

namespace tav {

const int8_t MARCHING_CUBES_EDGE_CORNERS[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                   {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
const int8_t MARCHING_CUBES_CORNER_OFFSETS[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const int MARCHING_CUBES_EDGE_ORDER[12] = {0, 2, 1, 3, 4, 6, 5, 7, 8, 9, 10, 11};

namespace {

// The cell faces as corner cycles, with the outward normal of each.
struct CellFace {
    int8_t corners[4];
    int8_t normal[3];
};
const CellFace CELL_FACES[6] = {
    {{0, 1, 2, 3}, {0, 0, -1}}, {{4, 5, 6, 7}, {0, 0, 1}}, {{0, 1, 5, 4}, {0, -1, 0}},
    {{3, 2, 6, 7}, {0, 1, 0}},  {{0, 3, 7, 4}, {-1, 0, 0}}, {{1, 2, 6, 5}, {1, 0, 0}},
};

struct CubePoint {
    double x, y, z;
};

CubePoint cubeCorner(int c)
{
    return {double(MARCHING_CUBES_CORNER_OFFSETS[c][0]), double(MARCHING_CUBES_CORNER_OFFSETS[c][1]),
            double(MARCHING_CUBES_CORNER_OFFSETS[c][2])};
}

CubePoint edgeMidpoint(int e)
{
    const CubePoint a = cubeCorner(MARCHING_CUBES_EDGE_CORNERS[e][0]), b = cubeCorner(MARCHING_CUBES_EDGE_CORNERS[e][1]);
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

int edgeBetween(int a, int b)
{
    for (int e = 0; e < 12; ++e)
        if ((MARCHING_CUBES_EDGE_CORNERS[e][0] == a && MARCHING_CUBES_EDGE_CORNERS[e][1] == b)
            || (MARCHING_CUBES_EDGE_CORNERS[e][0] == b && MARCHING_CUBES_EDGE_CORNERS[e][1] == a))
            return e;
    TAV_ASSERT(false && "corners of a cell face share an edge");
}

// Records the segment between the crossings of edges p and q on a face, directed so that
// (q - p) x (outward face normal) points to the inside corner `inside`: chained over the six
// faces, such segments run round each loop with the inside on the same hand.
void addFaceSegment(int p, int q, const CellFace& face, int inside, int next[12])
{
    const CubePoint a = edgeMidpoint(p), b = edgeMidpoint(q), c = cubeCorner(inside);
    const CubePoint d = {b.x - a.x, b.y - a.y, b.z - a.z};
    const CubePoint n = {double(face.normal[0]), double(face.normal[1]), double(face.normal[2])};
    const CubePoint side = {d.y * n.z - d.z * n.y, d.z * n.x - d.x * n.z, d.x * n.y - d.y * n.x};
    const double toInside = side.x * (c.x - a.x) + side.y * (c.y - a.y) + side.z * (c.z - a.z);
    if (toInside > 0)
        next[p] = q;
    else
        next[q] = p;
}

// The segments of one face: each inside corner whose face neighbours are both outside is cut off
// alone (which keeps diagonal inside corners apart); else the one crossing line of the face.
void addFaceSegments(int cubeCase, const CellFace& face, int next[12])
{
    bool in[4];
    int insideCount = 0;
    for (int k = 0; k < 4; ++k) {
        in[k] = (cubeCase >> face.corners[k] & 1) != 0;
        insideCount += in[k];
    }
    if (insideCount == 0 || insideCount == 4)
        return;
    const bool diagonal = insideCount == 2 && in[0] == in[2];
    if (diagonal) {
        for (int k = 0; k < 4; ++k) {
            if (!in[k])
                continue;
            const int previous = face.corners[(k + 3) % 4], here = face.corners[k], after = face.corners[(k + 1) % 4];
            addFaceSegment(edgeBetween(previous, here), edgeBetween(here, after), face, here, next);
        }
        return;
    }
    int crossings[2], found = 0, inside = -1;
    for (int k = 0; k < 4; ++k) {
        if (in[k])
            inside = face.corners[k];
        if (in[k] != in[(k + 1) % 4])
            crossings[found++] = edgeBetween(face.corners[k], face.corners[(k + 1) % 4]);
    }
    addFaceSegment(crossings[0], crossings[1], face, inside, next);
}

MarchingCubesCase buildMarchingCubesCase(int cubeCase)
{
    int next[12];
    for (int& e : next)
        e = -1;
    for (const CellFace& face : CELL_FACES)
        addFaceSegments(cubeCase, face, next);
    MarchingCubesCase row;
    for (auto& triangle : row.triangles)
        triangle = {-1, -1, -1};
    bool used[12] = {};
    for (int start = 0; start < 12; ++start) {
        if (next[start] < 0 || used[start])
            continue;
        std::vector<int> loop;
        for (int e = start; !used[e]; e = next[e]) {
            used[e] = true;
            loop.push_back(e);
        }
        // A fan from the loop's lowest edge; drawn faces (f0, f1, f2) are stored as (f1, f0, f2).
        for (size_t k = 1; k + 1 < loop.size(); ++k) {
            TAV_ASSERT(row.count < MARCHING_CUBES_MAX_TRIANGLES);
            row.triangles[size_t(row.count++)] = {int8_t(loop[k]), int8_t(loop[0]), int8_t(loop[k + 1])};
        }
    }
    return row;
}

std::array<MarchingCubesCase, 256> buildMarchingCubesTable()
{
    std::array<MarchingCubesCase, 256> table;
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = buildMarchingCubesCase(c);
    return table;
}

} // namespace

const std::array<MarchingCubesCase, 256>& marchingCubesTable()
{
    static const std::array<MarchingCubesCase, 256> table = buildMarchingCubesTable();
    return table;
}

} // namespace tav
