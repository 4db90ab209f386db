// Element::drawElementColored: any element in one flat colour (highlighted elements of the view).

#include "OpenGL/Shaders/Shader.h"
#include "Scene/Base/Element.h"

namespace tav {

namespace {

// The colour's own channels, no light, roughness and metalness in the middle, value 1 and the
// default flags (Lit, Contours, Features, 2-Sided).
Material plainColouredMaterial(const ColourBytes& colour)
{
    const uint16_t channels[4] = {uint16_t(colour[0] << 8), uint16_t(colour[1] << 8), uint16_t(colour[2] << 8),
                                  uint16_t(colour[3] << 8)};
    const uint16_t noLight[4] = {0, 0, 0, 0};
    Material material;
    material.packChannels(channels, noLight, 0, 0);
    material.value = 1.0f;
    material.flags = Material::DEFAULT_FLAGS;
    return material;
}

} // namespace

void Element::drawElementColored(const mat34& transform, const ColourBytes& colour, const InstanceIds& ids,
                                 int shapeTag)
{
    const TRenderState state(rtSIMPLE, false, false, false);
    if (!rebuildIfNeeded() || !beginRender(state, false))
        return;
    Shader::setUniform("iColor", colourFromBytes(colour));
    render(state, transform, ids, plainColouredMaterial(colour), shapeTag, 0.0f);
    endRender(state, false);
}

} // namespace tav
