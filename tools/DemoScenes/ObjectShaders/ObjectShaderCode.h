#pragma once

// The object-shader code of the object-shader demo scenes: for each, its five sections in the order
// of tav::ObjectShader::sections (vertex functions, vertex local code, vertex world code, fragment
// functions, fragment main code); an empty section keeps the default placement.

#include "OpenGL/Passes/ObjectShader.h"

#include <array>
#include <string>

using ObjectShaderSections = std::array<std::string, tav::ObjectShader::SECTION_COUNT>;

extern const ObjectShaderSections WAVES_SHADER;
extern const ObjectShaderSections SIERPINSKI_SHADER;
extern const ObjectShaderSections SYMMETRY_SHADER;
// Copies the symmetry shader draws of its object.
constexpr int SYMMETRY_COPIES = 12;
extern const ObjectShaderSections SLICING_SHADER;
extern const ObjectShaderSections WOOD_SHADER;
extern const ObjectShaderSections MARBLE_SHADER;
