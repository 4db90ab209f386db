#pragma once

// The vertex arrays a decal draws its box with: over the shared unit cube's position buffer at
// attribute 0 and, for the shaded simple pass, its packed-normal buffer at attribute 1. They are
// the decal's own and not entries of the cube's vertex-array map, whose layouts for the same pass
// keys read the face ids at attribute 1, so a decal and a mesh draw of the cube never change each
// other's layout.
//
// Made lazily with the context current, deleted with their owner; a copy starts without arrays
// and an assignment keeps the target's own.

#include "Memory/Shared.h"
#include "OpenGL/Device/GL.h"
#include "OpenGL/Device/VertexBuffer.h"

#include <array>

namespace tav {

class Mesh;

class DecalVolumeArrays {
public:
    DecalVolumeArrays() = default;
    DecalVolumeArrays(const DecalVolumeArrays&) {}
    DecalVolumeArrays& operator=(const DecalVolumeArrays&) { return *this; }
    ~DecalVolumeArrays();

    // Binds, through the GL state cache, the array of the layout over the cube's buffers, which
    // must have been built; it is made again when the cube's buffers were replaced since.
    void bind(const Mesh& cube, bool withNormals);

private:
    struct Layout {
        GLuint name = 0;
        // The buffers it reads, held so that they stay the ones named.
        Shared<VertexBuffer> positions;
        Shared<VertexBuffer> normals;
    };

    void remake(Layout& layout, const Mesh& cube, bool withNormals);

    std::array<Layout, 2> layouts; // without, with normals
};

} // namespace tav
