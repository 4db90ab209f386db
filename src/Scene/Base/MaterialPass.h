#pragma once

#include "Scene/Base/Material.h"
#include "Scene/Base/TRenderState.h"

namespace tav {

// The pass as a tool's material widens it for its element: two-sided added, flipped toggled.
inline TRenderState passForMaterial(const TRenderState& pass, const Material& material)
{
    TRenderState widened = pass;
    if (material.hasFlag(Material::FlagTwoSided))
        widened.twoSided = true;
    if (material.hasFlag(Material::FlagFlipped))
        widened.flipped = !widened.flipped;
    return widened;
}

} // namespace tav
