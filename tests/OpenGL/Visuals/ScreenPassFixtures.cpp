/*
 * Puts known texels into G-buffer layers and images by clearing whole targets or scissored
 * rectangles, so that no shader takes part, and reads images back as rows of characters. A test
 * body runs between SetUp, which copies the shared render settings and view matrices and hooks the
 * pass trace, and TearDown, which puts them back. The fills write to the framebuffer bound for
 * drawing, so fillImage depends on its caller having bound the one that holds the image.
 */
#include "ScreenPassFixtures.h"

#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Device/RenderOutputs.h"
#include "OpenGL/Device/Texture.h"
#include "OpenGL/Passes/PassFixtures.h"
#include "OpenGL/Passes/PassFrame.h"
#include "OpenGL/Visuals/GLLayer.h"
#include "Scene/Base/Material.h"
#include "Scene/Base/TRenderState.h"

#include <cmath>

namespace tav::test {

void fillLayers(GLLayer& layers, const std::vector<LayerRect>& rects)
{
    layers.clear(TRenderState(rtSIMPLE));
    OpenGLManager& state = OpenGLManager::instance();
    state.setDepthMask(true);
    // Buffer clears ignore the viewport but obey the scissor box, which is what confines each one
    // to its rectangle. Where rectangles overlap, the later one wins.
    state.enable(GL_SCISSOR_TEST);
    for (const LayerRect& r : rects) {
        glScissor(r.x, r.y, r.width, r.height);
        Material material;
        material.flags = r.materialFlags;
        const float normal[4] = {r.normal.x, r.normal.y, r.normal.z, material.renderFlagsAsFloat(0)};
        glClearBufferiv(GL_COLOR, OutputObjectItemsElement, r.ids.data());
        glClearBufferiv(GL_COLOR, OutputComponentPatchFaces, r.parts.data());
        glClearBufferfv(GL_COLOR, OutputNormal, normal);
        glClearBufferfi(GL_DEPTH_STENCIL, 0, r.depth, 1);
    }
    state.disable(GL_SCISSOR_TEST);
    layers.normalsNormalized = false;
}

void fillImage(Texture2D& image, const vec4& colour)
{
    selectDrawBuffer(&image);
    const float value[4] = {colour.x, colour.y, colour.z, colour.w};
    glClearBufferfv(GL_COLOR, 0, value);
}

std::vector<std::string> imageMap(Texture2D& image, const std::vector<ColourKey>& legend, float tolerance)
{
    const std::vector<float> texels = readTexels(image);
    const int width = image.width(), height = image.height();
    std::vector<std::string> rows;
    // GL returns the bottom row first, so counting down puts the top row at index 0.
    for (int j = height - 1; j >= 0; --j) {
        std::string row;
        for (int i = 0; i < width; ++i) {
            // Four floats per texel: in an image 4 wide, the texel at i = 1, j = 1 starts at float
            // (1 * 4 + 1) * 4 = 20.
            const float* t = &texels[size_t((j * width + i) * 4)];
            char key = '?';
            for (const ColourKey& k : legend) {
                const float c[4] = {k.second.x, k.second.y, k.second.z, k.second.w};
                bool same = true;
                for (int n = 0; n < 4; ++n)
                    same = same && std::fabs(t[n] - c[n]) <= tolerance;
                if (same) {
                    key = k.first;
                    break;
                }
            }
            row += key;
        }
        rows.push_back(row);
    }
    return rows;
}

vec4 mixedRgb(const vec4& a, const vec4& b, float t, float alpha)
{
    // With t = 0 the rgb is a's and with t = 1 it is b's; a channel going from 0.2 to 0.6 at t =
    // 0.25 gives 0.3.
    return vec4(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, alpha);
}

void ScreenPassTest::SetUp()
{
    GLTest::SetUp();
    gNextTextureUnit = 0;
    OpenGLManager& state = OpenGLManager::instance();
    state.resetState();
    // As the composite leaves them for the passes after it.
    state.disable(GL_DEPTH_TEST);
    state.disable(GL_STENCIL_TEST);
    // The values go in by position, so this order must match the fields of Settings; two bools
    // swapped here would still compile.
    saved = {rendering.RenderStyle,   rendering.Contours,       rendering.SolidWire,
             rendering.Wireframe,     rendering.AutoDepthRange, rendering.TransparentBackground,
             rendering.ContoursColor, rendering.SelectionColor, rendering.DepthOffset,
             rendering.DepthScale,    rendering.SSAOStrength,   rendering.SSSSStrength,
             rendering.Time};
    savedView = viewMatrices;
    // The handler captures this fixture, so it must not outlive it; TearDown puts the former
    // handler back.
    savedTrace = setPassTraceHandler([this](const char* pass) { passes.emplace_back(pass); });
}

void ScreenPassTest::TearDown()
{
    setPassTraceHandler(savedTrace);
    viewMatrices = savedView;
    rendering.RenderStyle = saved.style;
    rendering.Contours = saved.contours;
    rendering.SolidWire = saved.solidWire;
    rendering.Wireframe = saved.wireframe;
    rendering.AutoDepthRange = saved.autoDepthRange;
    rendering.TransparentBackground = saved.transparentBackground;
    rendering.ContoursColor = saved.contoursColour;
    rendering.SelectionColor = saved.selectionColour;
    rendering.DepthOffset = saved.depthOffset;
    rendering.DepthScale = saved.depthScale;
    rendering.SSAOStrength = saved.ssaoStrength;
    rendering.SSSSStrength = saved.ssssStrength;
    rendering.Time = saved.time;
    OpenGLManager::instance().disable(GL_SCISSOR_TEST);
    FBO::unbind(2);
}

} // namespace tav::test
