#pragma once

#include "Memory/Singleton.h"

namespace tav {

// The program-wide catalogue of GLSL programs.
class ShaderManager : public Singleton<ShaderManager> {
    friend class Singleton<ShaderManager>;

public:
    // Set when user shader code changed (or a scene was loaded): the next frame runs the shader-layer
    // groups once without drawing so that they rebuild, then clears it.
    bool ShaderLayersDirty = false;

private:
    ShaderManager() = default;
};

} // namespace tav
