// Element::drawElementColored: any element in one flat colour (highlighted elements of the view).

#include "OpenGL/Shaders/Shader.h"
#include "Scene/Base/Element.h"

namespace tav {

void Element::drawElementColored(const mat34& transform, const ColourBytes& colour, const InstanceIds& ids,
                                 int shapeTag)
{
    const TRenderState state(rtSIMPLE, false, false, false);
    if (!rebuildIfNeeded() || !beginRender(state, false))
        return;
    Shader::setUniform("iColor", colourFromBytes(colour));
    render(state, transform, ids, Material::plain(Material::channelsFromBytes(colour.data())), shapeTag, 0.0f);
    endRender(state, false);
}

} // namespace tav
