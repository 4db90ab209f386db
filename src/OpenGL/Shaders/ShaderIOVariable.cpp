/*
 * Writes the GLSL declaration line of a variable by looking up its interpolation and type codes in
 * two tables.
 */
#include "OpenGL/Shaders/ShaderIOVariable.h"

#include <cstddef>
#include <iterator>

namespace tav {

namespace {

const char* const interpolationQualifiers[] = {"", "smooth", "flat", "noperspective"};

const char* const glslTypeNames[] = {
    "float", "vec2",  "vec3", "vec4", "int",  "ivec2",  "ivec3",  "ivec4",  "uint",   "uvec2",
    "uvec3", "uvec4", "mat2", "mat3", "mat4", "mat2x3", "mat3x2", "mat3x4", "mat4x3",
};

// N comes from the table itself, so the bound follows its length: the type table has 19 names, and
// code 19 gives an empty string.
template <size_t N>
std::string entry(const char* const (&table)[N], uint8_t code)
{
    return code < N ? table[code] : "";
}

} // namespace

std::string ShaderIOVariable::glslDeclaration(bool out) const
{
    if (name.empty())
        return std::string();
    std::string text = entry(interpolationQualifiers, interpolation);
    if (!text.empty())
        text += " ";
    text += out ? "out " : "in ";
    return text + entry(glslTypeNames, type) + " " + name + ";\n";
}

} // namespace tav
