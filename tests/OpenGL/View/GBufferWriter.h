#pragma once

// Known pixels written straight into a view's targets for the pick tests: G-buffer pixels (ids,
// component ids, normal, depth) and hint-overlay pixels, cleared into rectangles.

#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Visuals/GLLayer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace tav::test {

// The render-flag words of Normal's w: a plain surface and a curve.
constexpr int32_t FLAGS_NON_EMPTY = 1 << 29;
constexpr int32_t CURVE_FLAGS = FLAGS_NON_EMPTY | (1 << 26);

inline float storedFlags(int32_t flags)
{
    float stored = 0.0f;
    std::memcpy(&stored, &flags, sizeof stored);
    return stored;
}

// What one pixel of a G-buffer holds.
struct GBufferPixel {
    std::array<GLint, 4> ids = {};
    std::array<GLint, 4> component = {};
    std::array<GLfloat, 4> normal = {0.0f, 0.0f, 1.0f, storedFlags(FLAGS_NON_EMPTY)};
    float depth = 0.5f;
};

// Clears values into a rectangle of a framebuffer's textures (the scissor keeps the rest).
class RectangleWriter {
public:
    RectangleWriter(FBO& fbo, int x, int y, int width, int height)
    {
        EXPECT_TRUE(fbo.enableDraw());
        OpenGLManager& gl = OpenGLManager::instance();
        gl.setDepthMask(true);
        gl.stencilMask(255);
        gl.setEnabled(GL_SCISSOR_TEST, true);
        glScissor(x, y, width, height);
    }
    ~RectangleWriter()
    {
        OpenGLManager::instance().setEnabled(GL_SCISSOR_TEST, false);
        FBO::unbind(0);
    }
    RectangleWriter(const RectangleWriter&) = delete;
    RectangleWriter& operator=(const RectangleWriter&) = delete;

    void ints(const Texture2D& target, const std::array<GLint, 4>& values)
    {
        glDrawBuffer(GLenum(target.attachment));
        glClearBufferiv(GL_COLOR, 0, values.data());
    }
    void floats(const Texture2D& target, const std::array<GLfloat, 4>& values)
    {
        glDrawBuffer(GLenum(target.attachment));
        glClearBufferfv(GL_COLOR, 0, values.data());
    }
    void depth(float value) { glClearBufferfi(GL_DEPTH_STENCIL, 0, value, 0); }
};

inline void writeLayer(GLLayer& layer, int x, int y, int width, int height, const GBufferPixel& pixel)
{
    RectangleWriter write(layer, x, y, width, height);
    write.ints(*layer.ObjectItemsElement, pixel.ids);
    write.ints(*layer.ComponentPatchFaces, pixel.component);
    write.floats(*layer.Normal, pixel.normal);
    write.depth(pixel.depth);
}

inline void writeLayerPixel(GLLayer& layer, const ivec2& at, const GBufferPixel& pixel)
{
    writeLayer(layer, at.x, at.y, 1, 1, pixel);
}

// The hint overlay's ids and depth at a pixel, or over the whole overlay.
inline void writeHintOverlay(FBO& overlay, int x, int y, int width, int height, const std::array<GLint, 4>& ids,
                             float depth)
{
    RectangleWriter write(overlay, x, y, width, height);
    write.ints(*overlay.texture[2], ids);
    write.depth(depth);
}

// Nothing drawn: no ids, no normal, the far plane.
inline GBufferPixel emptyPixel()
{
    GBufferPixel pixel;
    pixel.normal = {};
    pixel.depth = 1.0f;
    return pixel;
}

} // namespace tav::test
