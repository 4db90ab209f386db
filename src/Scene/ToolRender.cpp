// The rendering hooks of tav::Tool: which program draws the tool's element.

#include "Scene/Tool.h"

#include "Scene/Element.h"

namespace tav {

namespace {

// The pass as this tool's material widens it for its element.
TRenderState passForMaterial(const TRenderState& pass, const Material& material)
{
    TRenderState adjusted = pass;
    if (material.hasFlag(Material::FlagTwoSided))
        adjusted.twoSided = true;
    if (material.hasFlag(Material::FlagFlipped))
        adjusted.flipped = !adjusted.flipped;
    return adjusted;
}

} // namespace

Shader* Tool::selectShader(Element* carried, const TRenderState& pass)
{
    objectShaderActive = false;
    if (!carried)
        return nullptr;
    return carried->shaderFor(passForMaterial(pass, material));
}

} // namespace tav
