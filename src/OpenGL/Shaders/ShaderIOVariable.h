#pragma once

#include <cstdint>
#include <string>

namespace tav {

// One variable passed from the vertex to the fragment stage of an object shader.
struct ShaderIOVariable {
    uint8_t interpolation = 0; // 0 none, 1 "smooth", 2 "flat", 3 "noperspective"
    uint8_t type = 0;          // GLSL type code 0..18 (float, vec2 ... mat4x3)
    std::string name;

    // "smooth out vec3 vNormal;\n" and the like; empty for an unnamed variable. A type code
    // without a GLSL name leaves the type out, so the compiler reports the line.
    std::string glslDeclaration(bool out) const;
};

} // namespace tav
