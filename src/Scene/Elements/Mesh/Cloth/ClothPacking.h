#pragma once

// The CPU side of the GPU cloth: its constraint set built from a mesh, and the texels of its
// constraint textures, packed into the caller's memory. No GL call: the upload hands the buffers
// to the textures, and tests read the same tables.
//
// Texel coordinates are stored as signed 16-bit values: constraint k lives at texel
// (k mod Wc, k div Wc) of the constraint textures, vertex i at (i mod Wv, i div Wv) of the clay's
// vertex textures. A vertex's constraint list is a run of entries (x, y) in "iVertsConstraints":
// x = (k mod Wc) + 1, negated on the list's first entry; y = (k div Wc) + 1 when the vertex is the
// pair's first end, negated when it is the second. The lists follow each other in vertex order,
// so a negative x starts the next list; padding is (-1, -1).

#include "Scene/Elements/Mesh/Clay/ClayPacking.h"

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace tav {

using ClothPairs = std::deque<std::pair<int32_t, int32_t>>;

// Rest lengths never fall below this: a zero length would pull coincident vertices apart forever.
constexpr float CLOTH_MIN_REST_LENGTH = 1e-5f;

// The constraint set of the mesh, each unordered pair once and never a pair of one vertex: every
// edge, then each face's diagonals, then the spans across each vertex's ring; rest lengths are
// the current distances, at least CLOTH_MIN_REST_LENGTH.
void buildClothConstraints(const Mesh& mesh, ClothPairs& pairs, std::deque<float>& restLengths);

// Each vertex's constraints in pair order, as signed indices: k + 1 where the vertex is pair k's
// first end, -(k + 1) where it is the second.
std::vector<std::vector<int32_t>> clothVertexConstraints(const ClothPairs& pairs, size_t vertices);

// The sizes of the cloth textures: constraints (C records), list entries (2C) and the vertex
// textures of the clay.
struct ClothLayout {
    ClayTextureSize constraints, entries, vertices;
    ClothLayout() = default;
    ClothLayout(size_t pairs, const ClayTextureSize& vertexTextures);
};

// Whether the tables fit their scratch pads (the list entries pad 1, the others pad 0) and every
// texture side fits a signed 16-bit coordinate.
bool clothTablesFit(const ClothLayout& layout);

// "iConstraints": (x, y of v0's vertex texel, x, y of v1's); padding -1 in all four.
void packClothConstraints(const ClothPairs& pairs, const ClothLayout& layout, int16_t* out);
// "iLengths": the rest lengths; padding 0 (never read).
void packClothLengths(const std::deque<float>& restLengths, const ClothLayout& layout, float* out);
// "iVertsStartConstraints" (2 per vertex texel) and "iVertsConstraints" (2 per entry texel): each
// vertex's first entry texel, (-1, -1) for a vertex without constraints and for padding.
void packClothLists(const ClothPairs& pairs, const ClothLayout& layout, int16_t* starts, int16_t* entries);

} // namespace tav
