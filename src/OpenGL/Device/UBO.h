#pragma once

#include "OpenGL/Device/GL.h"

#include <cstdint>
#include <vector>

namespace tav {

// GL_MAX_UNIFORM_BLOCK_SIZE, read once when the viewport initialises OpenGL; until then the least
// that OpenGL 4.0 guarantees.
extern int gMaxUniformBlockSize;

// A uniform buffer at binding point 0. The owner writes the block into `data` and uploads the bytes
// it filled with `update`; the GL buffer is made on first use. Another buffer may take the binding
// point in between, so a draw that reads the block binds it first. Tests stand in for the upload.
class UBO {
public:
    UBO() = default;
    UBO(const UBO&) = delete;
    UBO& operator=(const UBO&) = delete;
    virtual ~UBO();

    // Creates the buffer of `size` bytes (gMaxUniformBlockSize when negative) and binds it to
    // uniform binding point 0; true at once when it exists.
    bool compile();
    // Binds the buffer to uniform binding point 0 again, once it exists.
    void bind() const;
    // Uploads `byteCount` bytes at offset 0; false when the buffer cannot be made.
    virtual bool update(const void* bytes, int byteCount);

    std::vector<uint8_t> data;
    int used = 0; // bytes of `data` the owner filled
    GLuint ID = 0;
    int size = -1;
    bool compiled = false;
};

} // namespace tav
