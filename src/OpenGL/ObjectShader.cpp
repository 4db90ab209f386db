/*
 * Tells whether an object's user-written program is ready for a given render style, and builds
 * both stages' interface declarations from one shared list.
 */
#include "OpenGL/ObjectShader.h"

#include "OpenGL/Rendering.h"
#include "OpenGL/Shader.h"

namespace tav {

std::string ObjectShader::inputDeclarations() const { return declarations(false); }

std::string ObjectShader::outputDeclarations() const { return declarations(true); }

bool ObjectShader::use(const ShaderCodeKey& key)
{
    // Precedes the enabled test, so a type change during disabled spells still requests a
    // recompile.
    if (key.dataType != lastDataType) {
        lastDataType = key.dataType;
        requestRecompile();
    }
    // alwaysOn overrides only the global switch, not enabled.
    if ((!ObjectShadersActive && !alwaysOn) || !enabled)
        return false;
    const auto program = programs.find(key.renderStyle);
    return program != programs.end() && program->second.object && program->second.object->compiled;
}

std::string ObjectShader::declarations(bool out) const
{
    std::string text;
    for (const ShaderIOVariable& variable : ioVariables)
        text += variable.glslDeclaration(out);
    return text;
}

} // namespace tav
