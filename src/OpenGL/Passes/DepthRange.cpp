/*
 * Finds the minimum and maximum of a depth image by drawing it through ever smaller targets and
 * reading only the last one back. Each level's texture is the input of the next draw, so the chain
 * has to run from largest to smallest. A loop on the CPU then merges the pairs that are left.
 */
#include "OpenGL/Passes/DepthRange.h"

#include "Assert.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/GLObjectList.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace tav {

namespace {

constexpr int LAST_LEVEL_TEXELS = 64;
// Each texel holds the (min, max) depth of the texels it reduces.
constexpr ColourTargetFormat MIN_MAX_PAIR = {GL_RG32F, GL_RG, GL_FLOAT, GL_LINEAR};
const std::string REDUCED_IMAGE = "Image";

// At most this many texels: the last level is read back whole.
using LastLevelPairs = std::array<float, 2 * LAST_LEVEL_TEXELS>;

void reduceInto(FBOTexture* fbo, Shader* program, Texture* input)
{
    TAV_ASSERT(fbo->enableDraw());
    glDrawBuffer(GLenum(fbo->texture.front()->attachment));
    glViewport(0, 0, fbo->Width, fbo->Height);
    // Reused: the reduction runs every frame, and a list allocates nothing once grown.
    static GLObjectList m;
    m.add(program);
    m.add(input);
    TAV_ASSERT(m.enable());
    if (input)
        Shader::setUniform(REDUCED_IMAGE, input->unit());
    drawFullScreenQuad();
    // The list outlives the call, so it is emptied here; otherwise the next level would add to
    // this level's program and input.
    m.clear();
}

} // namespace

std::deque<FBOTexture*> buildMinMaxChain(int width, int height)
{
    std::deque<FBOTexture*> chain;
    do {
        // Rounding up keeps the last row or column of an odd size. For 1920 x 1080 the levels run
        // 960 x 540, 480 x 270, 240 x 135, 120 x 68, 60 x 34, 30 x 17, 15 x 9 and 8 x 5, where 40
        // texels end the loop.
        width = (width + 1) / 2;
        height = (height + 1) / 2;
        chain.push_back(new FBOTexture(FBO::dsNone, width, height, {MIN_MAX_PAIR}));
    } while (width * height > LAST_LEVEL_TEXELS);
    return chain;
}

std::pair<float, float> depthMinMax(Texture* source, const std::deque<FBOTexture*>& chain)
{
    // Starts inverted, so that the first pair read replaces both ends.
    std::pair<float, float> range(std::numeric_limits<float>::max(), -std::numeric_limits<float>::max());
    if (chain.empty())
        return range;
    ShaderManager& programs = ShaderManager::instance();
    Texture* input = source;
    for (FBOTexture* level : chain) {
        // Only the first level reads plain depth; the later ones read (min, max) pairs and need
        // the other program.
        const bool first = level == chain.front();
        reduceInto(level, first ? programs.ShaderFilterMinMaxDepthOnly : programs.ShaderFilterMinMax, input);
        input = level->texture.front().object;
    }

    FBOTexture* fbo = chain.back();
    const Shared<Texture2D> T = fbo->texture.front();
    TAV_ASSERT(fbo->enableRead());
    glReadBuffer(GLenum(T->attachment));
    LastLevelPairs pairs;
    const size_t count = size_t(fbo->Width) * size_t(fbo->Height) * 2;
    // Keeps the read within the 128 floats of the array, whatever chain was passed.
    TAV_ASSERT(count <= pairs.size());
    glReadPixels(0, 0, fbo->Width, fbo->Height, T->format, T->type, pairs.data());
    for (size_t i = 0; i < count; i += 2) {
        range.first = std::min(range.first, pairs[i]);
        range.second = std::max(range.second, pairs[i + 1]);
    }
    FBO::unbind(2);
    return range;
}

} // namespace tav
