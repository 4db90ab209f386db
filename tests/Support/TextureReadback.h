#pragma once

#include "OpenGL/Device/Texture2D.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tav::test {

// A depth texture's values, row after row from the bottom.
inline std::vector<float> readDepths(Texture2D& depth)
{
    std::vector<float> values(size_t(depth.width()) * size_t(depth.height()));
    depth.enable();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, values.data());
    depth.disable();
    return values;
}

// An integer texture's texels (the ids targets'), four channels each, row after row from the bottom.
inline std::vector<std::array<int32_t, 4>> readIds(Texture2D& texture)
{
    std::vector<std::array<int32_t, 4>> texels(size_t(texture.width()) * size_t(texture.height()));
    texture.enable();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA_INTEGER, GL_INT, texels.data());
    texture.disable();
    return texels;
}

} // namespace tav::test
