#pragma once

// An off-screen square target for the program tests: colour targets of the given formats (and a
// depth texture on request), all drawn at once over the whole target after it is cleared to zero
// and to depth 1, then read back row after row from the bottom; and the full-screen strip that
// fragment programs are drawn with.

#include "OpenGL/Device/FBO.h"

#include <initializer_list>
#include <vector>

namespace tav::test {

constexpr ColourTargetFormat INT4_TARGET = {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, GL_NEAREST};
constexpr ColourTargetFormat FLOAT4_TARGET = {GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_NEAREST};
constexpr ColourTargetFormat FLOAT1_TARGET = {GL_R32F, GL_RED, GL_FLOAT, GL_NEAREST};

class ReadbackTarget {
public:
    ReadbackTarget(int size, std::initializer_list<ColourTargetFormat> colours, bool depth = false)
        : size(size), formats(colours), depth(depth), fbo(depth ? FBO::dsDepth : FBO::dsNone, size, size, colours)
    {
    }
    ReadbackTarget(const ReadbackTarget&) = delete;
    ReadbackTarget& operator=(const ReadbackTarget&) = delete;
    ~ReadbackTarget() { fbo.disable(); }

    // Bound for drawing and reading, every colour target drawn, the viewport over the whole target,
    // everything cleared. False when the framebuffer does not bind.
    bool bind()
    {
        if (!fbo.enable())
            return false;
        std::vector<GLenum> buffers;
        for (size_t i = 0; i < formats.size(); ++i)
            buffers.push_back(GLenum(GL_COLOR_ATTACHMENT0 + i));
        glDrawBuffers(GLsizei(buffers.size()), buffers.data());
        glViewport(0, 0, size, size);
        const GLint noInts[4] = {0, 0, 0, 0};
        const GLfloat noFloats[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < formats.size(); ++i) {
            if (formats[i].format == GL_RGBA_INTEGER)
                glClearBufferiv(GL_COLOR, GLint(i), noInts);
            else
                glClearBufferfv(GL_COLOR, GLint(i), noFloats);
        }
        if (depth) {
            glClearDepth(1.0);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        return true;
    }

    // An integer target's four values per pixel.
    std::vector<int32_t> ints(int target)
    {
        std::vector<int32_t> values(size_t(size * size * 4));
        readColour(target, GL_RGBA_INTEGER, GL_INT, values.data());
        return values;
    }
    // A float target's values: four per pixel, one for a one-channel target.
    std::vector<float> floats(int target)
    {
        const GLenum format = formats[size_t(target)].format;
        std::vector<float> values(size_t(size * size * (format == GL_RED ? 1 : 4)));
        readColour(target, format, GL_FLOAT, values.data());
        return values;
    }
    std::vector<float> depths()
    {
        std::vector<float> values(size_t(size * size));
        fbo.enableRead();
        glReadPixels(0, 0, size, size, GL_DEPTH_COMPONENT, GL_FLOAT, values.data());
        return values;
    }

    const int size;

private:
    void readColour(int target, GLenum format, GLenum type, void* values)
    {
        fbo.enableRead();
        glReadBuffer(GLenum(GL_COLOR_ATTACHMENT0 + target));
        glReadPixels(0, 0, size, size, format, type, values);
    }

    const std::vector<ColourTargetFormat> formats;
    const bool depth;
    FBO fbo;
};

// The four-vertex strip that covers the target, which the full-screen programs build from
// gl_VertexID, drawn with an empty vertex array.
inline void drawFullScreenStrip()
{
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
}

} // namespace tav::test
