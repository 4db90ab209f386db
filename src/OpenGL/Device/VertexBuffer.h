#pragma once

#include "OpenGL/Device/GL.h"
#include "OpenGL/Device/GLAtom.h"

namespace tav {

// One GL array buffer of an element. It has no GL name until its first upload, so elements can be
// built on a loader thread.
class VertexBuffer : public GLAtom {
public:
    VertexBuffer() = default;
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;
    ~VertexBuffer() override;

    // Buffers are bound by the vertex arrays, never through a bind list.
    bool compile() override { return false; }
    bool enable() override { return false; }
    void disable() override {}

    // Creates the GL buffer on first use; while `dirty`, replaces its contents (in place when the
    // byte count is unchanged) and clears `dirty`.
    void upload(const void* bytes, int byteCount);
    // A store filled in parts, for data staged in pieces: reserve sizes it (keeping a store of the
    // same size), then each part goes to its byte offset. The caller clears `dirty` after the last.
    void reserve(int byteCount);
    void uploadPart(int offset, const void* bytes, int byteCount);

    GLuint id = 0;
    int size = 0; // bytes of the GL data store
    bool dirty = true;
};

} // namespace tav
