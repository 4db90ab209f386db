#pragma once

// The CPU side of the clay's GPU mirror: the sizes of its record textures and the texels of each,
// packed from the mesh into the caller's memory. No GL call: the upload hands the buffers to the
// textures, and tests read the same tables.
//
// Record i of a texture of width W lives at texel (i mod W, i div W); a reference to a record
// holds that texel as (i mod W) | (i div W) << 14 in bits 0-27, with the width of the texture
// holding the referenced record, and flag bits in 28-31. The shaders decode it with the include
// Include/ClayRecords.h.

#include "Scene/Elements/Mesh/Mesh.h"

#include <cstddef>
#include <cstdint>

namespace tav {

// Reference flags and markers shared with the shaders.
constexpr uint32_t CLAY_SHARP = 0x80000000u;     // sharp (or border) half-edge; sharp vertex
constexpr uint32_t CLAY_ANCHOR = 0x40000000u;    // fixed vertex: never moves
constexpr uint32_t CLAY_NO_RECORD = 0x0fffffffu; // a missing reference, in the address bits
constexpr uint32_t CLAY_INVALID = 0xffffffffu;   // every channel of an integer texture's padding

struct ClayTextureSize {
    int width = 0;
    int height = 0;
    size_t texels() const { return size_t(width) * size_t(height); }
};

// W = floor(sqrt(records)) made even (an odd value gets 1 added), H = ceil(records / W). Needs
// records > 0.
ClayTextureSize clayTextureSize(size_t records);

// The packed address of record `index` in a texture of the width; CLAY_NO_RECORD for a negative
// index.
uint32_t clayPackedIndex(int index, int width);

// The three texture sizes of a mesh: vertices, half-edges, faces.
struct ClayLayout {
    ClayTextureSize vertices, halfEdges, faces;
    ClayLayout() = default;
    explicit ClayLayout(const Mesh& mesh);
};

// Whether the mirror of this many records and triangles fits the staging scratch pad: the vertex
// positions (12 bytes a texel), each half-edge texture (16 bytes a texel) and the corner list
// (24 bytes a triangle).
bool clayMirrorFits(size_t vertices, size_t halfEdges, size_t triangles);

// The texels of each texture, written for every texel of its size (padding included) into `out`,
// which holds texels() entries of the texture's channels.
//
// "VertsInfo": first half-edge packed, flag bits 31, 30, 29, 28 from vertex flags 0x02, 0x04, 0x08,
// 0x10; padding CLAY_INVALID.
void packVertsInfo(const Mesh& mesh, const ClayLayout& layout, uint32_t* out);
// "Positions": x, y, z; padding 0.
void packPositions(const Mesh& mesh, const ClayLayout& layout, float* out);
// "EdgesVE": (v0 | S, v1 | S, previous, next), S the half-edge's SHARP; padding CLAY_INVALID.
void packEdgesVE(const Mesh& mesh, const ClayLayout& layout, uint32_t* out);
// "EdgesHFE": (twin | S, face | S, start half-edge of its smoothing sector, next | S of next); the
// twin of a border half-edge is CLAY_NO_RECORD | CLAY_SHARP; padding CLAY_INVALID.
void packEdgesHFE(const Mesh& mesh, const ClayLayout& layout, uint32_t* out);
// "EdgesMaterial": each half-edge's stored material with data type 1, else the default; padding 0.
void packMaterials(const Mesh& mesh, const ClayLayout& layout, uint32_t* out);
// "FacesEdgeComponentPatch": (first half-edge packed, component, patch); padding, and faces
// without a loop, CLAY_INVALID.
void packFaces(const Mesh& mesh, const ClayLayout& layout, uint32_t* out);

// The corner list: per triangle of each face's fan three corners of (packed vertex, packed
// half-edge ending there), two ints each. Answers the corner count.
size_t packCorners(const Mesh& mesh, const ClayLayout& layout, int32_t* out);
// Triangles the corner list holds: sides - 2 summed over the faces with a loop.
size_t clayTriangleCount(const Mesh& mesh);

// The longest face loop and the most half-edges ending at one vertex: the bounds of the shaders'
// ring walks, so that damaged links cannot keep a walk going.
struct ClayWalkBounds {
    int faceSides = 0;
    int valence = 0;
};
ClayWalkBounds clayWalkBounds(const Mesh& mesh);

} // namespace tav
