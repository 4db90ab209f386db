#pragma once

// The material the demo recipes give their objects: the defaults in one colour.

#include "Math/Vector.h"
#include "Scene/Base/Material.h"

inline tav::Material colouredMaterial(const vec4& colour)
{
    tav::Material material;
    material.setColor(colour, true);
    return material;
}
