#pragma once

// Images and targets for tests of full-screen passes: float images made from texel lists, a
// framebuffer of float colour textures bound for drawing, and texel read-back.

#include "Math/Matrix4.h"
#include "Math/Vector.h"
#include "Memory/Shared.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/Texture2D.h"

#include <cstdint>
#include <vector>

namespace tav::test {

// A width x height RGBA32F texture (nearest filtering, clamped) holding `texels`, four floats per
// texel, bottom row first.
Shared<Texture2D> floatImage(int width, int height, const std::vector<float>& texels);
// The same holding one value per texel in a GL_R32F texture.
Shared<Texture2D> floatValues(int width, int height, const std::vector<float>& values);
// A GL_RGBA32I texture holding `texels`, four integers per texel, bottom row first.
Shared<Texture2D> intImage(int width, int height, const std::vector<int32_t>& texels);

// A framebuffer of `colours` RGBA32F textures of width x height, after the depth-stencil texture
// of `depthStencil` (an FBO::DepthStencil), bound for drawing with the viewport set; unbound again
// when it goes.
class PassTarget {
public:
    PassTarget(int width, int height, int colours = 1, int depthStencil = FBO::dsNone);
    ~PassTarget();

    Texture2D* colour(int i = 0) { return fbo.texture[size_t(i + (fbo.DepthStencilType != FBO::dsNone))].object; }
    // Fills colour texture i with one RGBA value.
    void clear(int i, float r, float g, float b, float a);

    FBO fbo;
};

// Replaces level 0 of a compiled RGBA texture by `texels` (four floats each), keeping its GL name,
// so a framebuffer holding it stays complete.
void writeTexels(Texture2D& texture, const std::vector<float>& texels);

// (x, y, z, 1) times a GPU matrix (a point times it), before the division by w.
dvec4 pointTimesMatrix(const Matrix4f& m, double x, double y, double z);

// Level 0 as floats, four per texel (any colour format but integer ones).
std::vector<float> readTexels(Texture2D& texture);

} // namespace tav::test
