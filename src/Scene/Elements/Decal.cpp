// tav::Decal: kind, sizes, clone, programs, buffers and record (see Decal.h).

#include "Scene/Elements/Decal.h"

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

// Two floats of 4 bytes, as save appends them.
constexpr int32_t LIMIT_ANGLES_BYTES = 8;
// How far the second limit cosine is lowered when it equals the first.
constexpr float LIMIT_FADE_WIDTH = 0.01f;

} // namespace

// The kind follows the animation state, so one decal can change its answer; tests for decals have
// to accept both kinds.
int Decal::Type() const { return isAnimated() ? ElementKindDecalOther : ElementKindDecal; }

Box Decal::normalizedBoundingBox() const
{
    const vec2 a = aspect();
    return centredBox(std::min(a.x, a.y));
}

mat34 Decal::normalizationMatrix(float k) const
{
    // The shorter side also serves as the depth: an aspect of (1, 0.5) with k = 2 gives the scales
    // 2, 1 and 1.
    const vec2 a = aspect();
    return centredScaling(dvec3(k * a.x, k * a.y, k * std::min(a.x, a.y)), dvec3(0.5, 0.5, 0.5));
}

Element* Decal::clone()
{
    auto* copy = new Decal(*this);
    copy->copyNormalization(*this);
    return copy;
}

bool Decal::buildBuffers(const TRenderState&, bool)
{
    // The cube mesh is shared between users, and its geometry must be built before the arrays are
    // bound to it.
    const Shared<Mesh> cube = SimpleCube::instance().mesh;
    if (!cube || !cube->buildGeometry())
        return false;
    const Rendering& settings = Rendering::instance();
    volumeArrays.bind(*cube, !settings.RenderFast && !settings.RenderStylePBRorCOLOR());
    return true;
}

Shader* Decal::shaderFor(const TRenderState& state)
{
    return programOf({&ShaderManager::ShaderDecalRenderAnimatedPBR, &ShaderManager::ShaderDecalRenderPBR,
                      &ShaderManager::ShaderDecalRender, &ShaderManager::ShaderDecalRenderFast},
                     state);
}

vec2 Decal::limitCosines() const
{
    vec2 c(std::cos(limitAngles.x), std::cos(limitAngles.y));
    // Equal angles would leave no range between the two cosines. With both angles 0 the result is
    // 1 and 0.99.
    if (c.y == c.x)
        c.y -= LIMIT_FADE_WIDTH;
    return c;
}

// ---- record ---------------------------------------------------------------------------------

uint32_t Decal::chunkTag() const { return ElementTagDecal; }

int32_t Decal::recordSize() const { return Sprite::recordSize() + LIMIT_ANGLES_BYTES; }

void Decal::save(std::ostream& out, const ElementIndexMap& elements) const
{
    // The sprite's fields come first, in load as well; recordSize adds up the same two parts.
    Sprite::save(out, elements);
    writeFloat(out, limitAngles.x);
    writeFloat(out, limitAngles.y);
}

void Decal::load(FileInput& in)
{
    Sprite::load(in);
    // Older records end after the sprite's part, so limitAngles keeps the value it had.
    if (sceneFileVersion >= CLIP_RANGES_VERSION)
        in >> limitAngles.x >> limitAngles.y;
}

} // namespace tav
