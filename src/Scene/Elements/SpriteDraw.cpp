// tav::Sprite: the plain and item passes and the animation frame (see Sprite.h). The rectangle is
// the attribute-less 4-vertex strip; its programs make the corners from the vertex index.

#include "OpenGL/Device/ImageInput.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Device/Texture3D.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Shaders/Shader.h"
#include "Scene/Elements/ElementPassUniforms.h"
#include "Scene/Elements/Sprite.h"

#include <algorithm>
#include <cmath>

namespace tav {

// Gives the depth coordinate at the middle of a frame's layer, wrapping round after the last
// frame. With 4 frames, an effective delay of 0.1 and time 0.5, round gives 5, the added half
// makes 5.5, fmod leaves 1.5 and the result is 0.375, the centre of the second layer.
float animationFrameDepth(float time, float frameDelay, int frames)
{
    if (frames <= 0)
        return 0.0f;
    // The lower limit also covers the 0 that sendImage passes when the texture is not a Texture3D.
    const float delay = std::max(frameDelay, kMinimumFrameDelay);
    const float count = float(frames);
    return std::fmod(std::round(time / delay) + 0.5f, count) / count;
}

void Sprite::sendImage(const Material& material, float time) const
{
    Texture* image = shownTexture();
    // Without an image the sampler is still set, to unit 0, so it keeps no unit from an earlier
    // draw.
    Shader::setUniform("Sprite", image ? image->unit() : 0);
    sendMaterial(U_OBJECT_COLOR_ALPHA, U_OBJECT_LIGHT_THICK, U_OBJECT_ROUGH_METAL, material, false);
    if (isAnimated()) {
        const auto* frames = dynamic_cast<const Texture3D*>(texture.object);
        Shader::setUniform("Time", animationFrameDepth(time, frames ? frames->frameDelay : 0.0f, texture->depth()));
    }
}

void Sprite::sendClipRange() const
{
    // Maps the clip corners from -1..1 to 0..1: -1 becomes 0, and 0.5 becomes 0.75.
    Shader::setUniform("clip0", (clipMin + vec2(1.0f, 1.0f)) * 0.5f);
    Shader::setUniform("clip1", (clipMax + vec2(1.0f, 1.0f)) * 0.5f);
}

void Sprite::render(const TRenderState& state, const mat34& transform, const InstanceIds& ids, const Material& material,
                    int shapeTag, float time)
{
    mat34 M = normalizationMatrix(1.0f);
    M *= transform;
    const double s = sendPlacement(state, M, ids, id, material, shapeTag);
    sendClipRange();
    // For these two kinds sendImage is skipped, so neither the image unit nor the frame depth is
    // set.
    if (state.kind != rtSIMPLE && state.kind != rtCOLOR)
        sendImage(material, time);
    setCulling(state, s);
    bindAttributelessVertexArray();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Culling is switched off again so that it does not carry over into later draws.
    OpenGLManager::instance().disable(GL_CULL_FACE);
}

// The clip range is sent here too: without it a snake program would clip its copies to nothing.
void Sprite::renderItems(const TRenderState& state, const mat34& transform, const mat34& itemA, bool twoItems,
                         const mat34& itemB, const InstanceIds& ids, const Material& material, int shapeTag, float time,
                         int instances)
{
    // The normalization is handed over separately here, whereas render multiplies it into one
    // matrix itself.
    const double s = sendItemPlacement(state, transform, normalizationMatrix(1.0f), itemA, twoItems, itemB, ids, id,
                                       material, shapeTag);
    sendClipRange();
    if (state.kind != rtSIMPLE && state.kind != rtCOLOR)
        sendImage(material, time);
    setCulling(state, s);
    bindAttributelessVertexArray();
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, instances);
}

} // namespace tav
