#include "OpenGL/Passes/ObjectShader.h"

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Shaders/ObjectShaderSource.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Shaders/ShaderText.h"

namespace tav {

const std::array<const char*, ObjectShader::SECTION_COUNT> objectShaderSectionNames = {
    "VertexIOFunctionsCode",   "VertexMainLocalCode", "VertexMainWorldCode",
    "FragmentIOFunctionsCode", "FragmentMainCode",
};

const std::array<const char*, ObjectShader::SECTION_COUNT> objectShaderDefaultCode = {
    "",
    "lPosition = iMatrices[LOCAL] * vec4(iPosition, 1); \nlNormal = iNormalMatrices[LOCAL] * iNormal; \n",
    "wPosition = iMatrices[WORLD] * vec4(lPosition, 1); \nwNormal = iNormalMatrices[WORLD] * lNormal; \n",
    "",
    "#ifdef RENDER_PBR \n#ifdef DATA_PBR \noColorAlpha = vColorAlpha; \noLightThick = vLightThick; \noRoughMetal = "
    "vRoughMetal; \n#else \noColorAlpha = iObjectColorAlpha; \noLightThick = iObjectLightThick; \noRoughMetal = "
    "iObjectRoughMetal; \n#endif \n#endif \noNormal = gl_FrontFacing ? vec4(vNormal, iRenderFlags.x) : "
    "vec4(-vNormal, iRenderFlags.y); \n",
};

ObjectShader::~ObjectShader()
{
    pendingObjectShaderVertexIncludeRefs.erase(this);
    pendingObjectShaderFragmentIncludeRefs.erase(this);
}

std::string ObjectShader::inputDeclarations() const { return declarations(false); }

std::string ObjectShader::outputDeclarations() const { return declarations(true); }

bool ObjectShader::use(const ShaderCodeKey& key)
{
    if (key.dataType != lastDataType) {
        lastDataType = key.dataType;
        requestRecompile();
    }
    // Asked before building: a shader that does not apply compiles nothing.
    if ((!ObjectShadersActive && !alwaysOn) || !enabled)
        return false;
    if (autoCompile && !isEmpty() && !build(key))
        return false;
    const auto program = programs.find(key.renderStyle);
    return program != programs.end() && program->second.object && program->second.object->compiled;
}

bool ObjectShader::build(const ShaderCodeKey& key)
{
    const int style = key.renderStyle;
    Shared<Shader>& program = programs[style];
    if (attemptedKeys.insert(style).second) {
        program = ShaderManager::instance().buildProgram(programText(key), "", "");
        if (program && !program->compile())
            program.reset();
    }
    return program && program->compiled;
}

std::string ObjectShader::programText(const ShaderCodeKey& key) const
{
    const std::string samplers = textureUniformDeclarations(channels);
    ObjectShaderParts parts;
    parts[PartVertexPrefix] = samplers + outputDeclarations();
    parts[PartFragmentPrefix] = samplers + inputDeclarations();
    for (int i = 0; i < SECTION_COUNT; ++i)
        parts[size_t(PartVertexIOFunctions + i)] = sections[size_t(i)];
    parts[PartVertexIncludeLines] = includeDirectives(vertexIncludes, false).toStdString();
    parts[PartFragmentIncludeLines] = includeDirectives(includes, false).toStdString();
    return "#define VERTEX_SHADER\n" + buildObjectShaderSource(true, key, parts) + "\n" + "#define FRAGMENT_SHADER\n"
        + buildObjectShaderSource(false, key, parts);
}

std::string ObjectShader::declarations(bool out) const
{
    std::string text;
    for (const ShaderIOVariable& variable : ioVariables)
        text += variable.glslDeclaration(out);
    return text;
}

} // namespace tav
