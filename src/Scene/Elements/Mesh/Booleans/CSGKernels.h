#pragma once

// The kernels of the mesh boolean (CSG.h): a working copy of each mesh with double world positions,
// a uniform cell grid that files every edge and every face under the cells its bounding box
// touches, the segment/triangle test, and the pass that intersects the edges of each mesh with the
// faces of the other over the cells they share. All in double precision on world coordinates;
// nothing here changes the input meshes.

#include "Math/Box.h"
#include "Math/Vector.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tav {

// The key of an ordered pair of indices: b in the high, a in the low 32 bits.
inline uint64_t packIndexPair(int a, int b) { return Mesh::edgeKey(a, b); }

// A mesh as the boolean works on it.
struct MeshWorldCopy {
    // A copy with every face fanned into triangles from its first vertex, each triangle's patch the
    // index of the face it came from; its vertex list is emptied. Half-edges and faces below the
    // mesh's counts keep their indices; fan diagonals and further triangles follow.
    std::unique_ptr<Mesh> working;
    std::vector<dvec3> positions; // every vertex of the mesh through the transform, in vertex order
    Box box;                      // of the positions
    // Per axis, the least and the greatest extent of an edge (each undirected edge once).
    dvec3 minEdge = dvec3(Box::EMPTY);
    dvec3 maxEdge = dvec3(-Box::EMPTY);
};

void copyMeshToWorld(const Mesh& mesh, const mat34& transform, MeshWorldCopy& copy);

// The uniform grid both meshes are filed into: the cell of p is floor((p - origin) / cellSize).
struct CellGrid {
    dvec3 origin;
    dvec3 cellSize;
    // Per axis, the first and the last cell that both meshes' boxes reach: no other cell can hold
    // both meshes, so nothing is filed outside them.
    int firstShared[3] = {0, 0, 0};
    int lastShared[3] = {-1, -1, -1};
};

// The grid of two meshes: centred on the union of their boxes; per axis cells no smaller than half
// the longest edge, twice the shortest, or 1/65536 of half the union's extent, so every cell index
// stays within ±65536 of the centre.
CellGrid csgCellGrid(const MeshWorldCopy& a, const MeshWorldCopy& b);

// Three cell indices, each biased by 2^20 into a 21-bit field.
uint64_t cellKey(int x, int y, int z);

// Indices filed by cell key. Filled by registerMeshCells, which leaves it sorted by key and, within
// a cell, by index.
struct CellTable {
    struct Entry {
        uint64_t key;
        int32_t index;
    };
    std::vector<Entry> entries;
    // The sort's second buffer: a table filed again allocates nothing once grown.
    std::vector<Entry> sortBuffer;
};

// Files every undirected edge (the half-edge not below its twin, border half-edges included) and
// every triangle of a working copy under each shared cell its box touches.
void registerMeshCells(const Mesh& working, const CellGrid& grid, const std::vector<dvec3>& positions,
                       CellTable& edgeCells, CellTable& faceCells);

// A point where an edge crosses a face: its world position and its parameter along the edge (0 at
// the edge's first vertex, 1 at its second).
struct CSGHit {
    dvec3 point;
    double t;
};
// Hits under packIndexPair(half-edge, face).
using CSGHitTable = std::unordered_map<uint64_t, CSGHit>;

// Half-edges of A crossing triangles of B into hitsAB, those of B crossing triangles of A into
// hitsBA; a pair is tested once even where it shares several cells. Answers whether every contact
// is a clean crossing: false when, in a cell both share, an edge lies in a triangle's plane, or a
// hit lies within CLEAN_CROSSING_TOLERANCE (as a fraction of the edge and in barycentrics) of an end
// of the edge or of the triangle's border.
constexpr double CLEAN_CROSSING_TOLERANCE = 1e-9;
bool intersectEdgesWithFaces(const MeshWorldCopy& a, const MeshWorldCopy& b, const CellTable& edgeCellsA,
                             const CellTable& faceCellsA, const CellTable& edgeCellsB, const CellTable& faceCellsB,
                             CSGHitTable& hitsAB, CSGHitTable& hitsBA);

// Results of the segment/triangle test.
enum SegmentTriangleCode : int {
    DEGENERATE_TRIANGLE = 0, // the triangle's normal has a squared length below 1e-30
    COPLANAR_SEGMENT = 1,
    PARALLEL_SEGMENT = 2, // parallel to the triangle's plane, off it
    OUTSIDE_SEGMENT = 3,  // the plane is met beyond the segment's ends (or behind the ray)
    OUTSIDE_TRIANGLE = 4,
    SEGMENT_HITS_TRIANGLE = 5 // bounds inclusive: a point on an edge or a corner counts
};

// Where segment P0 P1 (a ray from P0 through P1 in ray mode) meets triangle V0 V1 V2: point x at
// parameter t, barycentrics s (along V1 - V0) and v (along V2 - V0). The outputs are written as far
// as the test gets.
int intersectSegmentTriangle(const dvec3& P0, const dvec3& P1, const dvec3& V0, const dvec3& V1, const dvec3& V2,
                             dvec3& x, double& t, double& s, double& v, bool rayMode);
int segmentTriangleCode(const dvec3& P0, const dvec3& P1, const dvec3& V0, const dvec3& V1, const dvec3& V2,
                        bool rayMode);

// The three corners of a triangle of a working copy, as vertex indices in loop order.
inline void triangleCorners(const Mesh& working, int face, int (&corners)[3])
{
    const MeshEdge& first = working.edges[size_t(working.faces[size_t(face)].e)];
    corners[0] = first.v0;
    corners[1] = first.v1;
    corners[2] = working.edges[size_t(first.e1)].v1;
}

} // namespace tav
