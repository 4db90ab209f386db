#pragma once

#include "OpenGL/Device/Texture2D.h"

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

} // namespace tav::test
