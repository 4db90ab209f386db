#pragma once

// The marching-cubes case table: for each of the 256 inside/outside patterns of a cell's corners,
// the triangles (as edge triples) that separate the inside corners from the outside ones.
//
// Corners: 0 (0,0,0), 1 (1,0,0), 2 (1,1,0), 3 (0,1,0), 4 (0,0,1), 5 (1,0,1), 6 (1,1,1), 7 (0,1,1).
// Edges: 0 (0-1), 1 (1-2), 2 (2-3), 3 (3-0), 4 (4-5), 5 (5-6), 6 (6-7), 7 (7-4), 8 (0-4), 9 (1-5),
// 10 (2-6), 11 (3-7). Case bit k is set when corner k is inside.
//
// A triple (e0, e1, e2) is meant to be drawn as (e1, e0, e2): that face is counter-clockwise seen
// from outside. On a cell face whose two inside corners lie diagonally, the corners are kept apart,
// so that the two cells sharing the face cut it alike and meshes close.

#include <array>
#include <cstdint>

namespace tav {

constexpr int MARCHING_CUBES_MAX_TRIANGLES = 5;

struct MarchingCubesCase {
    // Edge triples, ended by -1 when fewer than the maximum.
    std::array<std::array<int8_t, 3>, MARCHING_CUBES_MAX_TRIANGLES> triangles;
    int8_t count = 0;
};

// Made from the numbering above on first use.
const std::array<MarchingCubesCase, 256>& marchingCubesTable();

// The two corners of an edge, and the corner positions.
extern const int8_t MARCHING_CUBES_EDGE_CORNERS[12][2];
extern const int8_t MARCHING_CUBES_CORNER_OFFSETS[8][3];
// The order in which a cell's edge vertices are looked up or made: the edges of the lower face,
// those along x first, then those of the upper face, then the edges along z.
extern const int MARCHING_CUBES_EDGE_ORDER[12];

} // namespace tav
