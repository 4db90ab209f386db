// World copies, the cell grid and the edge/face intersection pass of the mesh boolean.

#include "Scene/Elements/Mesh/Booleans/CSGKernels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tav {

namespace {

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

using CellIndex = std::array<int, 3>;

// The cell of p per axis.
CellIndex cellOf(const CellGrid& grid, const dvec3& p)
{
    CellIndex cell;
    for (int k = 0; k < 3; ++k)
        cell[size_t(k)] = int(std::floor((p[k] - grid.origin[k]) / grid.cellSize[k]));
    return cell;
}

// The shared cells a box touches, per axis from first to last; none where first > last.
struct CellRange {
    int first[3];
    int last[3];
};

// The shared cells of a box whose corners lie in the cells lo and hi.
CellRange sharedCells(const CellGrid& grid, const CellIndex& lo, const CellIndex& hi)
{
    CellRange range;
    for (int k = 0; k < 3; ++k) {
        range.first[k] = std::max(lo[size_t(k)], grid.firstShared[k]);
        range.last[k] = std::min(hi[size_t(k)], grid.lastShared[k]);
    }
    return range;
}

CellIndex lowerCell(const CellIndex& a, const CellIndex& b)
{
    return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::min(a[2], b[2])};
}

CellIndex upperCell(const CellIndex& a, const CellIndex& b)
{
    return {std::max(a[0], b[0]), std::max(a[1], b[1]), std::max(a[2], b[2])};
}

// The shared cells numbered x fastest, then y, then z: the order of their keys.
struct SharedCellNumbers {
    explicit SharedCellNumbers(const CellGrid& grid)
    {
        for (int k = 0; k < 3; ++k) {
            first[k] = grid.firstShared[k];
            extent[k] = uint64_t(std::max(grid.lastShared[k] - grid.firstShared[k] + 1, 0));
        }
    }

    uint64_t count() const { return extent[0] * extent[1] * extent[2]; }
    uint64_t number(int x, int y, int z) const
    {
        return (uint64_t(z - first[2]) * extent[1] + uint64_t(y - first[1])) * extent[0] + uint64_t(x - first[0]);
    }
    uint64_t key(uint64_t number) const
    {
        const uint64_t row = number / extent[0];
        return cellKey(int(number % extent[0]) + first[0], int(row % extent[1]) + first[1],
                       int(row / extent[1]) + first[2]);
    }

    int first[3];
    uint64_t extent[3];
};

// The widest digit of the radix sort; its count table has 2^12 entries.
constexpr int MAX_RADIX_BITS = 12;

// A stable radix sort of the entries by the cell numbers they hold as keys, all below cellCount.
void sortByCellNumber(CellTable& table, uint64_t cellCount)
{
    int bits = 0;
    while (bits < 64 && ((cellCount - 1) >> bits) != 0)
        ++bits;
    const int passes = (bits + MAX_RADIX_BITS - 1) / MAX_RADIX_BITS;
    if (passes == 0)
        return;
    const int width = (bits + passes - 1) / passes;
    const uint64_t mask = (uint64_t(1) << width) - 1;
    std::vector<CellTable::Entry>& entries = table.entries;
    std::vector<CellTable::Entry>& sorted = table.sortBuffer;
    sorted.resize(entries.size());
    std::array<size_t, (size_t(1) << MAX_RADIX_BITS) + 1> starts;
    for (int pass = 0; pass < passes; ++pass) {
        const int shift = pass * width;
        std::fill(starts.begin(), starts.begin() + ptrdiff_t(mask) + 2, 0);
        for (const CellTable::Entry& entry : entries)
            ++starts[size_t((entry.key >> shift) & mask) + 1];
        for (size_t d = 1; d <= size_t(mask); ++d)
            starts[d] += starts[d - 1];
        for (const CellTable::Entry& entry : entries)
            sorted[starts[size_t((entry.key >> shift) & mask)]++] = entry;
        entries.swap(sorted);
    }
}

// Files the elements boxOf accepts, in index order, under every shared cell their boxes touch, and
// leaves the table sorted by key and, within a cell, by index. boxOf(i, lo, hi) sets the cells of
// the corners of element i's box, or answers false to leave it out.
template <class ElementBox>
void fileElements(CellTable& table, const CellGrid& grid, size_t elementCount, const ElementBox& boxOf)
{
    table.entries.clear();
    const SharedCellNumbers numbers(grid);
    if (numbers.count() == 0)
        return;
    CellIndex lo, hi;
    for (size_t i = 0; i < elementCount; ++i) {
        if (!boxOf(i, lo, hi))
            continue;
        const CellRange range = sharedCells(grid, lo, hi);
        for (int z = range.first[2]; z <= range.last[2]; ++z)
            for (int y = range.first[1]; y <= range.last[1]; ++y)
                for (int x = range.first[0]; x <= range.last[0]; ++x)
                    table.entries.push_back({numbers.number(x, y, z), int(i)});
    }
    sortByCellNumber(table, numbers.count());
    for (CellTable::Entry& entry : table.entries)
        entry.key = numbers.key(entry.key);
}

// The end of the run of entries with the key of *begin.
std::vector<CellTable::Entry>::const_iterator cellEnd(std::vector<CellTable::Entry>::const_iterator begin,
                                                      std::vector<CellTable::Entry>::const_iterator end)
{
    const uint64_t key = begin->key;
    while (begin != end && begin->key == key)
        ++begin;
    return begin;
}

using Cells = std::vector<CellTable::Entry>::const_iterator;

// Whether a hit at t with barycentrics (s, v) crosses away from every end and border.
bool cleanCrossing(double t, double s, double v)
{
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
    while (e != eEnd && f != fEnd) {
        if (e->key < f->key) {
            e = cellEnd(e, eEnd);
        } else if (f->key < e->key) {
            f = cellEnd(f, fEnd);
        } else {
            const Cells eNext = cellEnd(e, eEnd), fNext = cellEnd(f, fEnd);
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
    copy.working->verts.clear();
    copy.working->updateAllFaces(true);

    copy.box = Box();
    for (const dvec3& p : copy.positions)
        copy.box.extend(p);
    copy.minEdge = dvec3(Box::EMPTY);
    copy.maxEdge = dvec3(-Box::EMPTY);
    const Mesh& working = *copy.working;
    for (size_t i = 0; i < working.edges.size(); ++i) {
        const MeshEdge& edge = working.edges[i];
        if (int(i) < edge.h)
            continue;
        const dvec3 extent = absolute(copy.positions[size_t(edge.v1)] - copy.positions[size_t(edge.v0)]);
        copy.minEdge = componentMin(copy.minEdge, extent);
        copy.maxEdge = componentMax(copy.maxEdge, extent);
    }
}

CellGrid csgCellGrid(const MeshWorldCopy& a, const MeshWorldCopy& b)
{
    Box both = a.box;
    both.extend(b.box);
    const dvec3 size = both.size();
    const dvec3 minEdge = componentMin(a.minEdge, b.minEdge), maxEdge = componentMax(a.maxEdge, b.maxEdge);
    CellGrid grid;
    grid.origin = both.center();
    for (int k = 0; k < 3; ++k)
        grid.cellSize[k] =
            std::max(std::max(maxEdge[k] * 0.5, minEdge[k] * 2.0), size[k] / 2.0 / CELLS_PER_HALF_EXTENT);
    const CellIndex first = upperCell(cellOf(grid, a.box.min), cellOf(grid, b.box.min));
    const CellIndex last = lowerCell(cellOf(grid, a.box.max), cellOf(grid, b.box.max));
    for (int k = 0; k < 3; ++k) {
        grid.firstShared[k] = first[size_t(k)];
        grid.lastShared[k] = last[size_t(k)];
    }
    return grid;
}

uint64_t cellKey(int x, int y, int z)
{
    return uint64_t(uint32_t(x + CELL_BIAS)) | uint64_t(uint32_t(y + CELL_BIAS)) << 21
        | uint64_t(uint32_t(z + CELL_BIAS)) << 42;
}

void registerMeshCells(const Mesh& working, const CellGrid& grid, const std::vector<dvec3>& positions,
                       CellTable& edgeCells, CellTable& faceCells)
{
    // The cell of a box's corner is the least (greatest) of its points' cells, so each position is
    // placed once. Kept from one call to the next: it allocates nothing once grown.
    thread_local std::vector<CellIndex> cells;
    cells.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
        cells[i] = cellOf(grid, positions[i]);
    fileElements(edgeCells, grid, working.edges.size(), [&](size_t i, CellIndex& lo, CellIndex& hi) {
        const MeshEdge& edge = working.edges[i];
        if (int(i) < edge.h)
            return false;
        const CellIndex &p = cells[size_t(edge.v0)], &q = cells[size_t(edge.v1)];
        lo = lowerCell(p, q);
        hi = upperCell(p, q);
        return true;
    });
    fileElements(faceCells, grid, working.faces.size(), [&](size_t f, CellIndex& lo, CellIndex& hi) {
        int c[3];
        triangleCorners(working, int(f), c);
        const CellIndex &p = cells[size_t(c[0])], &q = cells[size_t(c[1])], &r = cells[size_t(c[2])];
        lo = lowerCell(lowerCell(p, q), r);
        hi = upperCell(upperCell(p, q), r);
        return true;
    });
}

bool intersectEdgesWithFaces(const MeshWorldCopy& a, const MeshWorldCopy& b, const CellTable& edgeCellsA,
                             const CellTable& faceCellsA, const CellTable& edgeCellsB, const CellTable& faceCellsB,
                             CSGHitTable& hitsAB, CSGHitTable& hitsBA)
{
    const bool cleanAB = intersectEdges(a, edgeCellsA, b, faceCellsB, hitsAB);
    const bool cleanBA = intersectEdges(b, edgeCellsB, a, faceCellsA, hitsBA);
    return cleanAB && cleanBA;
}

int intersectSegmentTriangle(const dvec3& P0, const dvec3& P1, const dvec3& V0, const dvec3& V1, const dvec3& V2,
                             dvec3& x, double& t, double& s, double& v, bool rayMode)
{
    const dvec3 e1 = V1 - V0, e2 = V2 - V0, n = cross(e1, e2);
    if (dot(n, n) < 1e-30)
        return DEGENERATE_TRIANGLE;
    const dvec3 d = P1 - P0;
    const double u = dot(d, n), w = dot(V0 - P0, n);
    if (std::fabs(u) < 1e-30)
        return std::fabs(w) < 1e-30 ? COPLANAR_SEGMENT : PARALLEL_SEGMENT;
    t = w / u;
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
