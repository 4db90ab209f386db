/*
 * Sends vertex bytes to a GL buffer created at the first upload; the copy happens only while dirty
 * is set and reuses the storage when the byte count is unchanged.
 */
#include "OpenGL/VertexBuffer.h"

namespace tav {

VertexBuffer::~VertexBuffer()
{
    if (id != 0)
        glDeleteBuffers(1, &id);
}

void VertexBuffer::upload(const void* bytes, int byteCount)
{
    if (id == 0)
        glGenBuffers(1, &id);
    if (!dirty)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, id);
    if (byteCount == size) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, byteCount, bytes);
    } else {
        size = byteCount;
        glBufferData(GL_ARRAY_BUFFER, byteCount, bytes, GL_STREAM_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    dirty = false;
}

} // namespace tav
