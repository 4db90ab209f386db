#include "OpenGL/ObjectShader.h"

namespace tav {

std::string ObjectShader::inputDeclarations() const { return declarations(false); }

std::string ObjectShader::outputDeclarations() const { return declarations(true); }

std::string ObjectShader::declarations(bool out) const
{
    std::string text;
    for (const ShaderIOVariable& variable : ioVariables)
        text += variable.glslDeclaration(out);
    return text;
}

} // namespace tav
