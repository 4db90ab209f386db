#pragma once

// G-buffers, images and settings for the tests of the screen-space passes: rectangles written
// into a layer as the scene programs leave them, images filled with one colour and read back as
// character maps, the render settings the passes read put back after each test, and the pass
// trace recorded.

#include "Math/Vector.h"
#include "OpenGL/Device/GL.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/Visuals/PassTrace.h"
#include "Support/GLTest.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tav {
class GLLayer;
class Texture2D;
} // namespace tav

namespace tav::test {

// A rectangle of a G-buffer: ids, component/patch/face, the normal with the render-flag word the
// programs make of a material's flags (Material::renderFlags), and the depth; stencil 1.
struct LayerRect {
    int x, y, width, height;
    std::array<GLint, 4> ids;
    std::array<GLint, 4> parts; // component, patch, face; the three-channel target drops the fourth
    uint32_t materialFlags;
    float depth = 0.5f;
    vec3 normal = vec3(0.0f, 0.0f, 1.0f);
};

// Clears the layers as a frame does (nothing drawn: ids, normals and flags 0, depth 1, stencil 0),
// then writes the rectangles in order. Leaves the layers bound for drawing.
void fillLayers(GLLayer& layers, const std::vector<LayerRect>& rects);

// Fills a colour target of the framebuffer bound for drawing.
void fillImage(Texture2D& image, const vec4& colour);

// A character standing for a colour in an image map.
using ColourKey = std::pair<char, vec4>;

// The image as rows of characters, top row first: each texel the key of the first colour of the
// legend it matches within `tolerance` in every channel, '?' where none does.
std::vector<std::string> imageMap(Texture2D& image, const std::vector<ColourKey>& legend, float tolerance = 3e-3f);

// The rgb of a mixed toward the rgb of b by t, with the given alpha.
vec4 mixedRgb(const vec4& a, const vec4& b, float t, float alpha);

// The base of the tests: a reset GL state cache, and the render settings and view matrices the
// passes read put back afterwards; the pass names traced in between are in `passes`.
class ScreenPassTest : public GLTest {
protected:
    void SetUp() override;
    void TearDown() override;

    Rendering& rendering = Rendering::instance();
    std::vector<std::string> passes;

private:
    struct Settings {
        int32_t style;
        bool contours, solidWire, wireframe, autoDepthRange, transparentBackground;
        vec4 contoursColour, selectionColour;
        float depthOffset, depthScale, ssaoStrength, ssssStrength;
        double time;
    };
    Settings saved{};
    ViewMatrices savedView;
    PassTraceHandler savedTrace;
};

} // namespace tav::test
