#pragma once

// The per-corner vertex streams of a mesh's draw buffers. A mesh is drawn as plain triangles: each
// face is a fan from the start of its first half-edge, and every corner carries its own copy of
//   buffer 0  position            three floats
//   buffer 1  packed normal       one word (of the half-edge ending at the corner)
//   buffer 2  ids                 three ints: component, patch, face index
//   buffer 3  packed material     four words (of the half-edge ending at the corner)
// The streams are staged in the given memory and uploaded to the dirty buffers only. When all
// dirty streams fit the staging memory side by side one walk over the faces fills them; otherwise
// each stream is walked on its own, and a stream larger than the staging memory is uploaded in
// parts. The drawn corner count becomes the number of corners written, at most 3 triangleCount.

#include "Math/Vector.h"
#include "Scene/Base/Material.h"

#include <cstddef>

namespace tav {

class Mesh;

namespace mesh_draw {

// Bytes per corner of buffers 0 to 3.
constexpr size_t CORNER_BYTES[4] = {12, 4, 12, 16};

// Where a build takes its data: null arrays read the mesh itself, else the stroke's working
// positions (one per vertex) or working materials (one per half-edge).
struct Sources {
    const vec3* positions = nullptr;
    const MaterialWords* materials = nullptr;
};

// Builds and uploads the dirty streams among `buffers` (bit k for buffer k).
void buildStreams(Mesh& mesh, unsigned buffers, const Sources& sources, std::byte* staging, size_t stagingBytes);

} // namespace mesh_draw
} // namespace tav
