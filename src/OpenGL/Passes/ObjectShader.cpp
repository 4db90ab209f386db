/*
 * Turns the code sections, interface variables, channels and includes of one object into a single
 * text for both shader stages, and keeps a program for each render style. A draw enters through
 * use, which turns a changed data type or a standing request into a build and then answers whether
 * a compiled program is there. build tries a style once and remembers the attempt, so repeated
 * draws cost only a lookup. Edits to the variables call requestRecompile, without which the
 * programs already made would go on being used.
 */
#include "OpenGL/Passes/ObjectShader.h"

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Shaders/ObjectShaderSource.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Shaders/ShaderText.h"
#include "TextHelpers.h"

#include <iterator>

namespace tav {

const std::array<const char*, ObjectShader::SECTION_COUNT> objectShaderSectionNames = {
    "VertexIOFunctionsCode",   "VertexMainLocalCode", "VertexMainWorldCode",
    "FragmentIOFunctionsCode", "FragmentMainCode",
};

// The world section reads the lPosition and lNormal that the local section writes, so the local
// code has to run first. In the fragment default, back faces get the negated normal and
// iRenderFlags.y in place of iRenderFlags.x.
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

ObjectShader::~ObjectShader() { leavePendingTables(); }

void ObjectShader::leavePendingTables()
{
    // The tables are keyed by this object's address, so an entry left behind would refer to a
    // destroyed shader, or to another one later made at the same address.
    pendingObjectShaderVertexIncludeRefs.erase(this);
    pendingObjectShaderFragmentIncludeRefs.erase(this);
    // One shader can have an entry for each of several channels, so the whole table is walked.
    // erase returns the following iterator, which is why the loop header has no increment.
    for (auto it = pendingObjectShaderChannelRefs.begin(); it != pendingObjectShaderChannelRefs.end();)
        it = it->first.first == this ? pendingObjectShaderChannelRefs.erase(it) : std::next(it);
}

std::string ObjectShader::inputDeclarations() const { return declarations(false); }

std::string ObjectShader::outputDeclarations() const { return declarations(true); }

ShaderIOVariable& ObjectShader::insertIOVariable(int index)
{
    // With three variables, index 1 puts the new one between the first and the second, while 3 or
    // -1 appends it.
    const bool append = index < 0 || size_t(index) >= ioVariables.size();
    const auto at = append ? ioVariables.end() : ioVariables.begin() + index;
    // Inserting in the middle of a deque invalidates references to its other elements, so a
    // reference from an earlier call must not be kept across this one.
    ShaderIOVariable& variable = *ioVariables.insert(at, ShaderIOVariable());
    requestRecompile();
    return variable;
}

void ObjectShader::removeIOVariable(int index)
{
    if (index >= 0 && size_t(index) < ioVariables.size())
        ioVariables.erase(ioVariables.begin() + index);
    requestRecompile();
}

void ObjectShader::normalizeCode()
{
    for (std::string& section : sections)
        section = trimTrailingWhitespaceStd(section);
}

bool ObjectShader::use(const ShaderCodeKey& key)
{
    // Programs and attempts are keyed by render style alone, so without this request a program
    // built for another data type would pass as a match.
    if (key.dataType != lastDataType) {
        lastDataType = key.dataType;
        requestRecompile();
    }
    if (compileRequested) {
        // Cleared before building, because the early return on failure would otherwise leave the
        // request standing and even a disabled shader would call build on each use.
        compileRequested = false;
        if (!build(key))
            return false;
    }
    // Asked before building by itself: a shader that does not apply compiles nothing.
    if ((!ObjectShadersActive && !alwaysOn) || !enabled)
        return false;
    // If the request above has just built this style, this second call finds the attempt recorded
    // and only reports its result. An empty shader skips the call because build answers false for
    // it.
    if (autoCompile && !isEmpty() && !build(key))
        return false;
    return builtFor(key.renderStyle);
}

bool ObjectShader::build(const ShaderCodeKey& key)
{
    const int64_t frame = int64_t(Rendering::instance().Frame);
    const bool newFrame = frame > lastBuildFrame;
    if (newFrame)
        lastBuildFrame = frame;
    if (isEmpty())
        return false;
    const int style = key.renderStyle;
    // The attempt is recorded before its outcome is known, so a text that fails is not compiled
    // again on every draw.
    if (attemptedKeys.insert(style).second) {
        ShaderManager& manager = ShaderManager::instance();
        const std::string text = programText(key);
        // A reference to the stored entry: the assignments below change what builtFor finds.
        Shared<Shader>& program = programs[style];
        program = findCachedProgram(manager, text, "", "");
        if (program && program->compiled) {
            // testCompile does not run on this path, so the successful result is set here.
            compileResult = 1;
        } else {
            // The test compile exists for the logs of this object alone; what runs is the
            // registry's program, shared with every object of the same text.
            if (testCompile(style, text)) {
                program = manager.buildProgram(text, "", "");
                program->compile();
            } else {
                // The registry may have returned a program that is not compiled; that handle is
                // dropped too.
                program.reset();
            }
        }
    }
    const bool result = builtFor(style);
    // The first build of a frame starts the flag afresh and later ones can only lower it: results
    // of true, false, true within one frame leave it false.
    frameBuildOk = newFrame ? result : frameBuildOk && result;
    return result;
}

std::string ObjectShader::programText(const ShaderCodeKey& key) const
{
    const std::string samplers = textureUniformDeclarations(channels);
    ObjectShaderParts parts;
    // Outputs of the vertex stage and inputs of the fragment stage come from the same list, which
    // keeps the two interfaces matched.
    parts[PartVertexPrefix] = samplers + outputDeclarations();
    parts[PartFragmentPrefix] = samplers + inputDeclarations();
    // Relies on the part numbers following PartVertexIOFunctions in the order of the sections, so
    // that section 4 lands in PartVertexIOFunctions + 4.
    for (int i = 0; i < SECTION_COUNT; ++i)
        parts[size_t(PartVertexIOFunctions + i)] = sections[size_t(i)];
    parts[PartVertexIncludeLines] = includeDirectives(vertexIncludes, false).toStdString();
    parts[PartFragmentIncludeLines] = includeDirectives(includes, false).toStdString();
    // This text is also what the registry is searched by, so whatever distinguishes two programs
    // has to appear in it.
    return "#define VERTEX_SHADER\n" + buildObjectShaderSource(true, key, parts) + "\n" + "#define FRAGMENT_SHADER\n"
        + buildObjectShaderSource(false, key, parts);
}

Shared<Shader> ObjectShader::findCachedProgram(const ShaderManager& manager, const std::string& text,
                                               const std::string& vertDefs, const std::string& fragDefs)
{
    return manager.findProgram(text, vertDefs, fragDefs);
}

bool ObjectShader::builtFor(int renderStyle) const
{
    // find is used because the subscript operator would add an empty entry for a style never
    // built.
    const auto program = programs.find(renderStyle);
    return program != programs.end() && program->second && program->second->compiled;
}

std::string ObjectShader::declarations(bool out) const
{
    std::string text;
    for (const ShaderIOVariable& variable : ioVariables)
        text += variable.glslDeclaration(out);
    return text;
}

} // namespace tav
