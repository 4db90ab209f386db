/*
 * Fills one GL array buffer either whole, through upload, or in pieces, through reserve followed
 * by uploadPart, with `size` recording the store so that an equal byte count reuses it.
 */
#include "OpenGL/Device/VertexBuffer.h"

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
    // The GL name exists after this call even when the contents are clean and nothing is sent.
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

void VertexBuffer::reserve(int byteCount)
{
    if (id == 0)
        glGenBuffers(1, &id);
    if (byteCount == size)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, id);
    glBufferData(GL_ARRAY_BUFFER, byteCount, nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    size = byteCount;
}

void VertexBuffer::uploadPart(int offset, const void* bytes, int byteCount)
{
    // Creates and grows nothing: reserve or upload comes first, and offset + byteCount must stay
    // within `size`.
    glBindBuffer(GL_ARRAY_BUFFER, id);
    glBufferSubData(GL_ARRAY_BUFFER, offset, byteCount, bytes);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace tav
