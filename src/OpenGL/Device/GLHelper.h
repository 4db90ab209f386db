#pragma once

#include "OpenGL/Device/GL.h"
#include "OpenGL/Device/OpenGLManager.h"

namespace tav {

// A fixed shape of VertexCount float triples at vertex attribute 0, held in one array buffer with a
// vertex array of its own. The GL objects are made at the first draw and freed by `release`, which
// must run with the context current; the destructor makes no GL call.
template <int VertexCount>
class GLHelper {
public:
    static constexpr int VERTICES = VertexCount;
    static constexpr int BYTES = VertexCount * 3 * int(sizeof(float));

    virtual ~GLHelper() = default;

    // Fills the bound array buffer with the shape's BYTES bytes.
    virtual void compile() = 0;
    // Draws the shape with the program in use.
    virtual void draw() = 0;

    // Frees the buffer and the vertex array (which held the enabled attribute); the next draw makes
    // them again.
    void release()
    {
        if (vertexArray != 0) {
            OpenGLManager::instance().deleteVertexArray(vertexArray);
            vertexArray = 0;
        }
        if (buffer != 0) {
            glDeleteBuffers(1, &buffer);
            buffer = 0;
        }
    }

    GLuint buffer = 0;
    GLuint vertexArray = 0;

protected:
    // Binds the shape's vertex array, making it and the buffer first when they do not exist.
    void bind()
    {
        if (vertexArray != 0) {
            OpenGLManager::instance().bindVertexArray(vertexArray);
            return;
        }
        glGenVertexArrays(1, &vertexArray);
        OpenGLManager::instance().bindVertexArray(vertexArray);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        compile();
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
};

} // namespace tav
