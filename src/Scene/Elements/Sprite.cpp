// tav::Sprite: kind, sizes, clone, programs, texture and record (see Sprite.h).

#include "Scene/Elements/Sprite.h"

#include "Math/ClipRange.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/TextureManager.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/File/Records/TextureRecord.h"

#include <algorithm>

namespace tav {

namespace {

// Header, texture presence byte and the two clip ranges.
constexpr int32_t SPRITE_RECORD_SIZE_WITHOUT_TEXTURE = 25;

// The passes that use the physically based programs.
bool isImagePass(int kind)
{
    return kind == rtOPAQUE || kind == rtTRANSPARENT || kind == rtPAINTOPAQUE || kind == rtPAINTTRANSPARENT;
}

} // namespace

// The kind follows the texture, so it can change when another image is loaded.
int Sprite::Type() const { return isAnimated() ? ElementKindSpriteOther : ElementKindSprite; }

Box Sprite::normalizedBoundingBox() const
{
    const vec2 a = aspect();
    // A 300 by 400 image has the aspect (0.6, 0.8) and so a depth of 0.06.
    return centredBox(std::min(a.x, a.y) / 10.0);
}

mat34 Sprite::normalizationMatrix(float k) const
{
    const vec2 a = aspect();
    // With k = 1 and the aspect (0.6, 0.8) the corner (0, 0) goes to (-0.3, -0.4) and (1, 1) to
    // (0.3, 0.4).
    return centredScaling(dvec3(k * a.x, k * a.y, k), dvec3(0.5, 0.5, 0.0));
}

mat34 Sprite::centredScaling(const dvec3& size, const dvec3& centre)
{
    // The translation acts after the scaling, so the centre is multiplied by the size first.
    return toMat34(diagonalMatrix3d(size), -(centre * size));
}

Box Sprite::centredBox(double depth) const
{
    const vec2 a = aspect();
    return Box::fromCenterHalfSize(dvec3(normOffset), dvec3(a.x / 2.0, a.y / 2.0, depth / 2.0));
}

Element* Sprite::clone()
{
    auto* copy = new Sprite(*this);
    copy->copyNormalization(*this);
    return copy;
}

Shader* Sprite::programOf(const ProgramFamily& family, const TRenderState& state) const
{
    const ShaderManager& programs = ShaderManager::instance();
    if (isImagePass(state.kind))
        return programs.*(isAnimated() ? family.animatedPBR : family.pbr);
    // The simple pass makes no difference between still and animated images; only the fast
    // rendering switch chooses.
    if (state.kind == rtSIMPLE)
        return programs.*(Rendering::instance().RenderFast ? family.fast : family.simple);
    return nullptr;
}

Shader* Sprite::shaderFor(const TRenderState& state)
{
    // The order must be that of ProgramFamily's fields: animated, still, simple, fast. All four
    // have the same type, so the compiler would accept a mix-up.
    return programOf({&ShaderManager::ShaderSpriteRenderAnimatedPBR, &ShaderManager::ShaderSpriteRenderPBR,
                      &ShaderManager::ShaderSpriteRender, &ShaderManager::ShaderSpriteRenderFast},
                     state);
}

Shader* Sprite::passShader(const TRenderState& state)
{
    return programOf({&ShaderManager::ShaderSpriteSnakeRenderAnimatedPBR, &ShaderManager::ShaderSpriteSnakeRenderPBR,
                      &ShaderManager::ShaderSpriteSnakeRender, &ShaderManager::ShaderSpriteSnakeRenderFast},
                     state);
}

void Sprite::bindTextures(const TRenderState&) { glObjects.add(shownTexture()); }

vec2 Sprite::aspect() const
{
    const Texture* image = shownTexture();
    // Without any image the rectangle is a square with sides of about 0.707.
    return normalizedVector(image ? vec2(float(image->width()), float(image->height())) : vec2(1.0f, 1.0f));
}

void Sprite::orderClipRanges()
{
    orderClipRange(clipMin.x, clipMax.x, -1.0f);
    orderClipRange(clipMin.y, clipMax.y, -1.0f);
}

Texture* Sprite::shownTexture() const
{
    if (texture)
        return texture.object;
    // The fallback is kept apart from `texture`, so isAnimated, recordSize and save still see a
    // sprite without one. The member is mutable because const methods such as aspect come through
    // here.
    if (!missingImage)
        missingImage = TextureManager::instance().get(std::string(), GL_REPEAT, GL_LINEAR);
    return missingImage.object;
}

bool Sprite::isAnimated() const { return texture && texture->target() != GL_TEXTURE_2D; }

bool Sprite::loadTexture(const std::string& path)
{
    texture = TextureManager::instance().get(path, GL_REPEAT, GL_LINEAR);
    // True means failure here, both in the flag and in the answer.
    invalid = !texture || texture->loadFailed;
    return invalid;
}

// ---- record ---------------------------------------------------------------------------------

uint32_t Sprite::chunkTag() const { return ElementTagSprite; }

int32_t Sprite::recordSize() const
{
    // The 25 bytes are 4 for the tag, 4 for the size, 1 for the presence byte and 16 for four
    // floats. The sum must change together with what save writes.
    return SPRITE_RECORD_SIZE_WITHOUT_TEXTURE + (texture ? int32_t(texture->streamSize()) : 0);
}

void Sprite::save(std::ostream& out, const ElementIndexMap&) const
{
    writeUInt32(out, chunkTag());
    writeInt32(out, recordSize());
    writeBool(out, bool(texture));
    if (texture)
        texture->write(out);
    writeFloat(out, clipMin.x);
    writeFloat(out, clipMin.y);
    writeFloat(out, clipMax.x);
    writeFloat(out, clipMax.y);
}

void Sprite::load(FileInput& in)
{
    // Records older than the presence byte hold a texture without announcing it, hence the default
    // of true.
    bool present = true;
    if (sceneFileVersion >= TEXTURE_PRESENCE_VERSION)
        in >> present;
    if (present && !in.failed())
        texture = readTextureRecord(in, gLoadingScenePath);
    // The order is that of save: both lower ends, then both upper ends. Older records leave the
    // ranges as they were, -1 to 1 in a new sprite.
    if (sceneFileVersion >= CLIP_RANGES_VERSION)
        in >> clipMin.x >> clipMin.y >> clipMax.x >> clipMax.y;
}

} // namespace tav
