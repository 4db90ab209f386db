// World copies, the cell grid and the edge/face intersection pass of the mesh boolean.

#include "Scene/Elements/Mesh/CSGKernels.h"

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

// Cell numbers count from the centre of the union box, so half of them are negative. The bias
// lifts them to zero or above: cell -65536 becomes 983040, which fits the 21 bits cellKey gives
// each axis.
constexpr int CELL_BIAS = 1 << 20;
// Half the union box spans at most this many cells per axis.
constexpr double CELLS_PER_HALF_EXTENT = 65536.0;

dvec3 componentMin(const dvec3& a, const dvec3& b)
{
    return dvec3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}

dvec3 componentMax(const dvec3& a, const dvec3& b)
{
    return dvec3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

dvec3 absolute(const dvec3& a) { return dvec3(std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)); }

// The cell of p per axis.
void cellOf(const CellGrid& grid, const dvec3& p, int (&cell)[3])
{
    // Floor, not truncation, because the cast alone would round -0.5 to 0 and merge the cells on
    // both sides of the origin into one of double width.
    for (int k = 0; k < 3; ++k)
        cell[k] = int(std::floor((p[k] - grid.origin[k]) / grid.cellSize[k]));
}

// Files index under each cell the box lo..hi touches, both end cells included. A box covers more
// cells than the edge or triangle inside it, which only adds candidates that the exact test later
// rejects. One index can therefore stand in several cells. The table stays unsorted until
// sortCells runs.
void fileBox(CellTable& table, const CellGrid& grid, const dvec3& lo, const dvec3& hi, int index)
{
    int cmin[3], cmax[3];
    cellOf(grid, lo, cmin);
    cellOf(grid, hi, cmax);
    for (int x = cmin[0]; x <= cmax[0]; ++x)
        for (int y = cmin[1]; y <= cmax[1]; ++y)
            for (int z = cmin[2]; z <= cmax[2]; ++z)
                table.entries.push_back({cellKey(x, y, z), index});
}

void sortCells(CellTable& table)
{
    // Equal keys must end up adjacent for cellEnd and the walk in intersectEdges. The index as
    // second key makes the order the same on every run.
    std::sort(table.entries.begin(), table.entries.end(), [](const CellTable::Entry& a, const CellTable::Entry& b) {
        return a.key < b.key || (a.key == b.key && a.index < b.index);
    });
}

// The end of the run of entries with the key of *begin.
std::vector<CellTable::Entry>::const_iterator cellEnd(std::vector<CellTable::Entry>::const_iterator begin,
                                                      std::vector<CellTable::Entry>::const_iterator end)
{
    // Reads the key before any check against end, so begin must point at an entry.
    const uint64_t key = begin->key;
    while (begin != end && begin->key == key)
        ++begin;
    return begin;
}

using Cells = std::vector<CellTable::Entry>::const_iterator;

// Whether a hit at t with barycentrics (s, v) crosses away from every end and border.
bool cleanCrossing(double t, double s, double v)
{
    // A crossing counts as clean only when all three corner weights and both segment ends keep
    // their distance. With s = 0.5 and v = 0.5 the third weight is 0: the point lies on the side
    // V1-V2 and is not clean.
    const double tolerance = CLEAN_CROSSING_TOLERANCE;
    return t > tolerance && t < 1.0 - tolerance && s > tolerance && v > tolerance && 1.0 - s - v > tolerance;
}

// Answers whether every contact of the cell was a clean crossing.
bool intersectCell(const MeshWorldCopy& edgeMesh, Cells edges, Cells edgesEnd, const MeshWorldCopy& faceMesh,
                   Cells faces, Cells facesEnd, CSGHitTable& hits)
{
    bool clean = true;
    for (Cells f = faces; f != facesEnd; ++f) {
        int corners[3];
        triangleCorners(*faceMesh.working, f->index, corners);
        const dvec3& V0 = faceMesh.positions[size_t(corners[0])];
        const dvec3& V1 = faceMesh.positions[size_t(corners[1])];
        const dvec3& V2 = faceMesh.positions[size_t(corners[2])];
        for (Cells e = edges; e != edgesEnd; ++e) {
            const uint64_t key = packIndexPair(e->index, f->index);
            // An edge and a face that share several cells meet once per cell, and a recorded hit
            // is not computed again. Misses are not stored, so they are tested again with the same
            // result.
            if (hits.count(key) != 0)
                continue;
            const MeshEdge& edge = edgeMesh.working->edges[size_t(e->index)];
            CSGHit hit;
            double s = 0.0, v = 0.0;
            const int code =
                intersectSegmentTriangle(edgeMesh.positions[size_t(edge.v0)], edgeMesh.positions[size_t(edge.v1)], V0,
                                         V1, V2, hit.point, hit.t, s, v, false);
            if (code == SEGMENT_HITS_TRIANGLE) {
                hits.emplace(key, hit);
                clean = clean && cleanCrossing(hit.t, s, v);
            } else if (code == COPLANAR_SEGMENT) {
                // This code says only that the segment lies in the triangle's plane. There is no
                // single crossing point to record, so the pair just makes the result unclean, even
                // if the two do not touch.
                clean = false;
            }
        }
    }
    return clean;
}

// The edges of one mesh against the faces of the other, over the cells both tables hold.
bool intersectEdges(const MeshWorldCopy& edgeMesh, const CellTable& edgeCells, const MeshWorldCopy& faceMesh,
                    const CellTable& faceCells, CSGHitTable& hits)
{
    bool clean = true;
    Cells e = edgeCells.entries.begin(), f = faceCells.entries.begin();
    const Cells eEnd = edgeCells.entries.end(), fEnd = faceCells.entries.end();
    // Both tables rise by key, so the side with the smaller key can skip its whole run. With edge
    // keys 3, 3, 7 and face keys 5, 7, both 3s go, then 5, and only cell 7 is tested.
    while (e != eEnd && f != fEnd) {
        if (e->key < f->key) {
            e = cellEnd(e, eEnd);
        } else if (f->key < e->key) {
            f = cellEnd(f, fEnd);
        } else {
            const Cells eNext = cellEnd(e, eEnd), fNext = cellEnd(f, fEnd);
            // The call stands left of && so that it still runs, and still records hits, once clean
            // is false.
            clean = intersectCell(edgeMesh, e, eNext, faceMesh, f, fNext, hits) && clean;
            e = eNext;
            f = fNext;
        }
    }
    return clean;
}

} // namespace

void copyMeshToWorld(const Mesh& mesh, const mat34& transform, MeshWorldCopy& copy)
{
    copy.working = std::make_unique<Mesh>(mesh);
    copy.positions.resize(mesh.verts.size());
    for (size_t i = 0; i < mesh.verts.size(); ++i)
        copy.positions[i] = mat34TransformPoint(transform, dvec3(mesh.verts[i].pos));
    // From here on positions holds the vertices, in world space and double precision, under the
    // indices the edges and triangles use.
    copy.working->verts.clear();
    copy.working->updateAllFaces(true);

    copy.box = Box();
    for (const dvec3& p : copy.positions)
        copy.box.extend(p);
    // Starting the minimum high and the maximum low lets the first edge replace both.
    copy.minEdge = dvec3(Box::EMPTY);
    copy.maxEdge = dvec3(-Box::EMPTY);
    const Mesh& working = *copy.working;
    for (size_t i = 0; i < working.edges.size(); ++i) {
        const MeshEdge& edge = working.edges[i];
        // Of two edges that name each other through h, say 4 and 9, only 9 is measured.
        // registerMeshCells keeps the same edges.
        if (int(i) < edge.h)
            continue;
        const dvec3 extent = absolute(copy.positions[size_t(edge.v1)] - copy.positions[size_t(edge.v0)]);
        copy.minEdge = componentMin(copy.minEdge, extent);
        copy.maxEdge = componentMax(copy.maxEdge, extent);
    }
}

// Both meshes must be filed with this one grid, since their cells are matched by key alone.
CellGrid csgCellGrid(const MeshWorldCopy& a, const MeshWorldCopy& b)
{
    Box both = a.box;
    both.extend(b.box);
    const dvec3 size = both.size();
    const dvec3 minEdge = componentMin(a.minEdge, b.minEdge), maxEdge = componentMax(a.maxEdge, b.maxEdge);
    CellGrid grid;
    grid.origin = both.center();
    // Edge extents from 0.1 to 4 give max(2, 0.2) = 2, so the longest edge touches at most three
    // cells on that axis. The last term keeps tiny edges in a huge box from producing cell numbers
    // too large for the key.
    for (int k = 0; k < 3; ++k)
        grid.cellSize[k] =
            std::max(std::max(maxEdge[k] * 0.5, minEdge[k] * 2.0), size[k] / 2.0 / CELLS_PER_HALF_EXTENT);
    return grid;
}

// Packs x into the lowest 21 bits, y above it and z on top. Keys are unique only while each cell
// number lies in -1048576..1048575; beyond that, one axis would spill into the bits of the next.
uint64_t cellKey(int x, int y, int z)
{
    return uint64_t(uint32_t(x + CELL_BIAS)) | uint64_t(uint32_t(y + CELL_BIAS)) << 21
        | uint64_t(uint32_t(z + CELL_BIAS)) << 42;
}

void registerMeshCells(const Mesh& working, const CellGrid& grid, const std::vector<dvec3>& positions,
                       CellTable& edgeCells, CellTable& faceCells)
{
    edgeCells.entries.clear();
    faceCells.entries.clear();
    for (size_t i = 0; i < working.edges.size(); ++i) {
        const MeshEdge& edge = working.edges[i];
        if (int(i) < edge.h)
            continue;
        const dvec3 &p = positions[size_t(edge.v0)], &q = positions[size_t(edge.v1)];
        fileBox(edgeCells, grid, componentMin(p, q), componentMax(p, q), int(i));
    }
    for (size_t f = 0; f < working.faces.size(); ++f) {
        int c[3];
        triangleCorners(working, int(f), c);
        const dvec3 &p = positions[size_t(c[0])], &q = positions[size_t(c[1])], &r = positions[size_t(c[2])];
        fileBox(faceCells, grid, componentMin(componentMin(p, q), r), componentMax(componentMax(p, q), r), int(f));
    }
    sortCells(edgeCells);
    sortCells(faceCells);
}

bool intersectEdgesWithFaces(const MeshWorldCopy& a, const MeshWorldCopy& b, const CellTable& edgeCellsA,
                             const CellTable& faceCellsA, const CellTable& edgeCellsB, const CellTable& faceCellsB,
                             CSGHitTable& hitsAB, CSGHitTable& hitsBA)
{
    // The two directions run as separate statements, so that the second fills its table even when
    // the first was not clean. In both tables the pair key holds the edge index first, then the
    // face index of the other mesh.
    const bool cleanAB = intersectEdges(a, edgeCellsA, b, faceCellsB, hitsAB);
    const bool cleanBA = intersectEdges(b, edgeCellsB, a, faceCellsA, hitsBA);
    return cleanAB && cleanBA;
}

// Solves for the plane crossing, then for the weights s of V1 and v of V2. For V0 (0,0,0), V1
// (1,0,0), V2 (0,1,0) and a segment from (0.25,0.25,1) to (0.25,0.25,-1), u = -2 and w = -1 give t
// = 0.5, and s = v = 0.25. The outputs are complete only with SEGMENT_HITS_TRIANGLE; other codes
// may leave some unwritten.
int intersectSegmentTriangle(const dvec3& P0, const dvec3& P1, const dvec3& V0, const dvec3& V1, const dvec3& V2,
                             dvec3& x, double& t, double& s, double& v, bool rayMode)
{
    const dvec3 e1 = V1 - V0, e2 = V2 - V0, n = cross(e1, e2);
    // The squared length of n equals -denom below, so this test also keeps that division away from
    // zero.
    if (dot(n, n) < 1e-30)
        return DEGENERATE_TRIANGLE;
    const dvec3 d = P1 - P0;
    const double u = dot(d, n), w = dot(V0 - P0, n);
    if (std::fabs(u) < 1e-30)
        return std::fabs(w) < 1e-30 ? COPLANAR_SEGMENT : PARALLEL_SEGMENT;
    t = w / u;
    // Both ends count as hits. Ray mode lifts only the upper limit; points behind P0 are still
    // refused.
    if (t < 0.0 || (!rayMode && t > 1.0))
        return OUTSIDE_SEGMENT;
    x = P0 + d * t;
    const dvec3 r = x - V0;
    const double uu = dot(e1, e1), vv = dot(e2, e2), uv = dot(e1, e2), ru = dot(r, e1), rv = dot(r, e2);
    const double denom = uv * uv - uu * vv;
    const double sHit = (uv * rv - vv * ru) / denom, vHit = (uv * ru - uu * rv) / denom;
    if (sHit < 0.0 || sHit > 1.0 || vHit < 0.0 || vHit > 1.0 || sHit + vHit > 1.0)
        return OUTSIDE_TRIANGLE;
    s = sHit;
    v = vHit;
    return SEGMENT_HITS_TRIANGLE;
}

int segmentTriangleCode(const dvec3& P0, const dvec3& P1, const dvec3& V0, const dvec3& V1, const dvec3& V2,
                        bool rayMode)
{
    dvec3 x;
    double t, s, v;
    return intersectSegmentTriangle(P0, P1, V0, V1, V2, x, t, s, v, rayMode);
}

} // namespace tav
