/*
 * Makes textures from value lists, sets up a framebuffer to draw into and moves texels to and from
 * the GPU. The image makers share withData, and PassTarget stays bound from construction until it
 * is destroyed, so draws made meanwhile land in it.
 */
#include "PassFixtures.h"

namespace tav::test {

namespace {

// Takes over a newly made texture and hands it on as a Shared. The size is passed in bytes: 16
// floats make 64.
template <class Value>
Shared<Texture2D> withData(Texture2D* texture, const std::vector<Value>& values)
{
    texture->setData(values.data(), int(values.size() * sizeof(Value)));
    return Shared<Texture2D>(texture);
}

} // namespace

Shared<Texture2D> floatImage(int width, int height, const std::vector<float>& texels)
{
    return withData(new Texture2D(width, height, GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_CLAMP_TO_EDGE, GL_NEAREST), texels);
}

Shared<Texture2D> floatValues(int width, int height, const std::vector<float>& values)
{
    return withData(new Texture2D(width, height, GL_R32F, GL_RED, GL_FLOAT, GL_CLAMP_TO_EDGE, GL_NEAREST), values);
}

Shared<Texture2D> intImage(int width, int height, const std::vector<int32_t>& texels)
{
    // Integer textures need the GL_RGBA_INTEGER transfer format, and nearest filtering to be
    // complete.
    return withData(new Texture2D(width, height, GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, GL_CLAMP_TO_EDGE, GL_NEAREST),
                    texels);
}

PassTarget::PassTarget(int width, int height, int colours, int depthStencil) : fbo(depthStencil, width, height)
{
    for (int i = 0; i < colours; ++i)
        fbo.addTexture(Shared<Texture2D>(
            new Texture2D(width, height, GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_CLAMP_TO_EDGE, GL_NEAREST)));
    fbo.enableDraw();
    glViewport(0, 0, width, height);
}

PassTarget::~PassTarget() { FBO::unbind(2); }

void PassTarget::clear(int i, float r, float g, float b, float a)
{
    const float value[4] = {r, g, b, a};
    glDrawBuffer(GLenum(GL_COLOR_ATTACHMENT0 + i));
    // The 0 is the draw-buffer slot, which the line above has just pointed at attachment i. That
    // selection remains after the call.
    glClearBufferfv(GL_COLOR, 0, value);
}

void writeTexels(Texture2D& texture, const std::vector<float>& texels)
{
    texture.enable();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width(), texture.height(), GL_RGBA, GL_FLOAT, texels.data());
    texture.disable();
}

dvec4 pointTimesMatrix(const Matrix4f& m, double x, double y, double z)
{
    const double p[4] = {x, y, z, 1.0};
    double r[4] = {};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            r[j] += p[i] * double(m[size_t(4 * i + j)]);
    return dvec4(r[0], r[1], r[2], r[3]);
}

std::vector<float> readTexels(Texture2D& texture)
{
    std::vector<float> texels(size_t(texture.width()) * size_t(texture.height()) * 4);
    texture.enable();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
    texture.disable();
    return texels;
}

} // namespace tav::test
