// The environment prefilter. Level 0 is the HDR map resampled onto the cube. Every further level
// starts from the previous level drawn at half the size and is then blurred by its own number of
// small passes: each pass blends every texel half and half with the mean of six neighbours on a
// ring one texel away, ping-ponging between two temporary cubes. The levels are read back from the
// temporaries and stored into this cube's mip chain.
// The prefilter runs whole or in steps (compileStep), a level a step, so that it can run between
// frames.

#include "OpenGL/Passes/Environment.h"

#include "Assert.h"
#include "Math/Angles.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace tav {

const float ENVIRONMENT_PROJECTION[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.1052631f, -1, 0, 0, -0.21052632f, 0};
const int ENVIRONMENT_BLUR_PASSES[Environment::MAX_LEVELS - 1] = {6, 12, 24, 32, 45};

namespace {

constexpr int RING = 6;

const std::string PROJECTION = "ProjectionModelViewMatrix", BOX = "box", ROTATION = "Rotation",
                  RING_SAMPLES = "samples";

void attachFace(TextureCube& cube, int face)
{
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, cubeFaceTarget(face), cube.id(), 0);
}

// The seven sample directions of each face for a cube of n texels: the centre and a ring of six
// one texel out, in world space.
using FaceSamples = std::array<std::array<float, 3 * (RING + 1)>, CUBE_FACES>;

FaceSamples faceSamples(int n)
{
    float kernel[RING + 1][3] = {{0, 0, -1}};
    for (int j = 0; j < RING; ++j) {
        const double alpha = 2.0 * PI * j / RING;
        float d[3] = {float(std::cos(alpha) / n), float(std::sin(alpha) / n), -1.0f};
        const float squared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        const float scale = squared > 1e-20f ? 1.0f / std::sqrt(squared) : 1.0f;
        for (int c = 0; c < 3; ++c)
            kernel[j + 1][c] = d[c] * scale;
    }
    FaceSamples samples;
    for (int f = 0; f < CUBE_FACES; ++f) {
        Matrix3f m;
        cubeFaceFrame(f, m);
        for (int k = 0; k <= RING; ++k)
            for (int row = 0; row < 3; ++row)
                samples[size_t(f)][size_t(3 * k + row)] = m[size_t(row)] * kernel[k][0]
                    + m[size_t(3 + row)] * kernel[k][1] + m[size_t(6 + row)] * kernel[k][2];
    }
    return samples;
}

// Draws `from` into every face of `to` with the program in use.
void drawFaces(TextureCube& from, TextureCube& to, const FaceSamples* samples)
{
    for (int f = 0; f < CUBE_FACES; ++f) {
        Matrix3f rotation;
        cubeFaceFrame(f, rotation);
        attachFace(to, f);
        Shader::setUniform(BOX, from.unit());
        Shader::setUniformMatrix3(ROTATION, rotation.data());
        if (samples)
            Shader::setUniformVec3Array(RING_SAMPLES, (*samples)[size_t(f)].data(), RING + 1);
        drawFullScreenQuad();
    }
}

void blurLevel(int level, TextureCube*& A, TextureCube*& B)
{
    const int n = B->width();
    const FaceSamples samples = faceSamples(n);
    glViewport(0, 0, n, n);
    TAV_ASSERT(ShaderManager::instance().ShaderFilterSkyBox->enable());
    Shader::setUniformMatrix4(PROJECTION, ENVIRONMENT_PROJECTION);
    TAV_ASSERT(level >= 1 && level < Environment::MAX_LEVELS && "false");
    for (int pass = 0; pass < ENVIRONMENT_BLUR_PASSES[level - 1]; ++pass) {
        drawFaces(*A, *B, &samples);
        A->disable();
        std::swap(A, B);
    }
    std::swap(A, B);
}

} // namespace

Environment::Environment(const std::string& file, int faceSize, int levels)
    : TextureCube(faceSize, GL_RGB32F, GL_RGB, GL_FLOAT, GL_CLAMP_TO_EDGE, GL_LINEAR), levels(levels)
{
    TAV_ASSERT(levels >= 1 && levels <= MAX_LEVELS);
    path = file;
}

// What the prefilter keeps between its steps: the source cube, the temporary cube of the halved
// sizes, the two it ping-pongs between and the level to be stored next.
struct Environment::Prefilter {
    std::unique_ptr<TextureCube> source;
    std::unique_ptr<TextureCube> temporary;
    TextureCube* A = nullptr;
    TextureCube* B = nullptr;
    int level = 0;
    GLuint framebuffer = 0;
    bool uploaded = false; // the source's upload into this cube worked

    ~Prefilter()
    {
        if (framebuffer != 0)
            glDeleteFramebuffers(1, &framebuffer);
    }
};

Environment::~Environment() = default;

void Environment::release()
{
    prefilter.reset();
    if (!loadFailed)
        compiled = false;
}

bool Environment::load(const std::string& file)
{
    prefilter.reset();
    path = file;
    compiled = false;
    return true;
}

bool Environment::compile()
{
    // Inside a step this cube is being filled, and binding it for that asks for its compile.
    if (stepping)
        return true;
    while (!compileStep()) {}
    return compiled;
}

bool Environment::compileStep()
{
    if (loadFailed || (compiled && !prefilter))
        return true;
    stepping = true;
    const bool started = prefilter || startPrefilter();
    bool last = true;
    if (started) {
        glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, prefilter->framebuffer);
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        last = storeLevel();
        useProgram(0);
        FBO::unbind(0);
        // Until the last level is stored the cube is not ready for anyone else.
        compiled = last && prefilter->uploaded;
        if (last)
            prefilter.reset();
    }
    stepping = false;
    return last;
}

// Decodes the file into the source cube, which holds level 0 and its mipmaps.
bool Environment::startPrefilter()
{
    auto source = std::make_unique<TextureCube>(path, width());
    if (source->sourceWidth == 0) {
        loadFailed = true;
        return false;
    }
    TAV_ASSERT(TextureCube::compile());
    allocateMipmaps(levels);
    prefilter = std::make_unique<Prefilter>();
    prefilter->uploaded = compiled;
    prefilter->source = std::move(source);
    prefilter->A = prefilter->B = prefilter->source.get();
    glGenFramebuffers(1, &prefilter->framebuffer);
    return true;
}

// Blurs the next level (level 0 is the source as it is), stores it into this cube's mip chain and
// draws it at half the size for the level after it. True when it was the last level.
bool Environment::storeLevel()
{
    Prefilter& state = *prefilter;
    const int l = state.level++;
    if (l >= 1)
        blurLevel(l, state.A, state.B);
    TextureCube* B = state.B;
    const int n = B->width();
    const size_t m = size_t(bytesPerTexel()) * size_t(n) * size_t(n) / sizeof(float);
    std::vector<float> level(m * CUBE_FACES);
    TAV_ASSERT(B->enable());
    for (int f = 0; f < CUBE_FACES; ++f)
        glGetTexImage(cubeFaceTarget(f), 0, B->format, B->type, level.data() + size_t(f) * m);
    B->disable();
    TAV_ASSERT(enable());
    for (int f = 0; f < CUBE_FACES; ++f)
        glTexSubImage2D(cubeFaceTarget(f), l, 0, 0, n, n, format, type, level.data() + size_t(f) * m);
    disable();
    if (l + 1 == levels)
        return true;

    if (!state.temporary) {
        state.temporary =
            std::make_unique<TextureCube>(width() / 2, internalFormat, format, type, GL_CLAMP_TO_EDGE, GL_LINEAR);
        state.A = state.temporary.get();
    } else {
        state.A->setSize(state.A->width() / 2);
    }
    glViewport(0, 0, state.A->width(), state.A->width());
    TAV_ASSERT(ShaderManager::instance().ShaderCopySkyBox->enable());
    Shader::setUniformMatrix4(PROJECTION, ENVIRONMENT_PROJECTION);
    drawFaces(*B, *state.A, nullptr);
    B->disable();
    B->setSize(B->width() / 2);
    return false;
}

} // namespace tav
