/*
 * Holds the logic behind the shader editors, free of any drawing. Some functions change the shader
 * or walk the target's link ring; the others work out, from the shader, the render settings and
 * the shared compile-error table, what a tab has to show. The section starts found by
 * objectShaderStageSource let the editors map log lines from objectShaderCompileState back to user
 * code.
 */
#include "OpenGL/Editors/ObjectShaderEdits.h"

#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Passes/ObjectShader.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/ShaderCode.h"
#include "Scene/Base/Element.h"
#include "Scene/Base/TRenderState.h"
#include "Scene/ToolTree/Tool.h"

#include <algorithm>

namespace tav {

namespace {

// The render styles whose compile logs the editors search.
constexpr int OBJECT_SHADER_LOGGED_STYLES = 10;
constexpr int OBJECT_SHADER_LOGGED_STAGES = 3;

// A stage without an entry gives an empty string, so callers treat "no entry" and "empty log"
// alike.
std::string stageLog(const Shader::ErrorMap& logs, int stage)
{
    const auto found = logs.find(stage);
    return found == logs.end() ? std::string() : found->second;
}

} // namespace

void setDefaultObjectShaderCode(ObjectShader& shader)
{
    shader.sections.resize(ObjectShader::SECTION_COUNT);
    for (size_t i = 0; i < size_t(ObjectShader::SECTION_COUNT); ++i)
        if (*objectShaderDefaultCode[i])
            shader.sections[i] = objectShaderDefaultCode[i];
    shader.requestRecompile();
}

void applyObjectShaderToLinked(Tool& target)
{
    // The walk ends on coming back to the target or on a null link, so it also copes with a tool
    // that is linked to nothing.
    for (Tool* other = target.linkNext; other && other != &target; other = other->linkNext)
        if (other->isOrdinary())
            other->objectShader = target.objectShader;
}

void randomizeDynamicsLinked(Tool& target, std::mt19937& generator)
{
    std::uniform_real_distribution<double> spread(-1.0, 1.0);
    for (Tool* other = target.linkNext; other && other != &target; other = other->linkNext) {
        // Varies the target's value, not the member's own, so repeated use does not drift. A
        // target speed of 2 and a draw of 0.5 give 2 * 1.1 = 2.2; a delay of 0 stays 0.
        other->speed = target.speed * (1.0 + 0.2 * spread(generator));
        other->delay = target.delay * (1.0 + 0.2 * spread(generator));
    }
}

ObjectShaderCompileState objectShaderCompileState(const ObjectShader& shader, int stage)
{
    ObjectShaderCompileState state;
    state.status = shader.compileResult;
    if (shader.compileResult == 1)
        return state;
    // Held until the return, because the table is read throughout the search.
    const std::lock_guard<std::mutex> lock(shaderCodeTablesMutex());
    const CompileErrorTable& table = compileErrorTable();
    for (int style = 0; style < OBJECT_SHADER_LOGGED_STYLES; ++style) {
        const auto entry = table.find({&shader, style});
        if (entry == table.end())
            continue;
        bool anyLog = false;
        for (int s = 0; s < OBJECT_SHADER_LOGGED_STAGES; ++s)
            anyLog = anyLog || !stageLog(entry->second, s).empty();
        // The first style with a log for any stage decides the result; entries with only empty
        // logs are passed over.
        if (!anyLog)
            continue;
        state.status = 0;
        state.log = stageLog(entry->second, stage);
        // Used when this stage has no log: the failure then lies elsewhere, and the header points
        // to the other stage.
        const std::string otherFailed = stage == 0 ? "- fragment shader error" : "- vertex shader error";
        state.message = viewModeName(style) + " " + (state.log.empty() ? otherFailed : state.log);
        return state;
    }
    return state;
}

ObjectShaderStageSource objectShaderStageSource(const Tool& tool, bool vertex)
{
    const ObjectShader& shader = tool.objectShader;
    const Rendering& rendering = Rendering::instance();
    const Element* element = tool.element();
    // A tool without an element uses 0 for both its type and its data type.
    const ShaderCodeKey key(element ? element->Type() : 0, false, false, false, rendering.RenderStyle,
                            rendering.RenderStylePBRorCOLOR() ? rtOPAQUE : rtSIMPLE,
                            element ? element->getDataType() : 0);
    const std::string samplers = textureUniformDeclarations(shader.channels);
    ObjectShaderParts parts;
    parts[PartVertexPrefix] = samplers + shader.outputDeclarations();
    parts[PartFragmentPrefix] = samplers + shader.inputDeclarations();
    for (size_t i = 0; i < size_t(ObjectShader::SECTION_COUNT) && i < shader.sections.size(); ++i)
        parts[PartVertexIOFunctions + i] = shader.sections[i];
    parts[PartVertexIncludeLines] = includeDirectives(shader.vertexIncludes, false).toStdString();
    parts[PartFragmentIncludeLines] = includeDirectives(shader.includes, false).toStdString();
    LineMaps lines;
    ObjectShaderStageSource source;
    source.text = buildObjectShaderSource(vertex, key, parts, &lines);
    for (size_t s = 0; s < lines.size() && s < size_t(OBJECT_SHADER_SECTION_COUNT); ++s)
        if (!lines[s].empty())
            source.sectionStart[s] = lines[s].front();
    return source;
}

float openSectionHeight(float windowHeight, float top, int sections, int openLastFrame, float headerHeight)
{
    // At least 1, which avoids a division by zero. For a window of 800, top 100, three sections,
    // two open and headers of 20: (800 - 100 - 60 - 3) / 2 = 318.5.
    const int open = std::max(1, openLastFrame);
    return (windowHeight - top - float(sections) * headerHeight - 3.0f * float(sections - open)) / float(open);
}

} // namespace tav
