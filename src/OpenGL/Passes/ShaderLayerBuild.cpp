// Building a shader layer's programs: the header around the user's code, the full source, the
// compile per variant key and the per-run preparation that sizes the own output.

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Shaders/ObjectShaderSource.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Shaders/ShaderText.h"

#include <algorithm>

namespace tav {

namespace {

constexpr const char* LAYER_GLSL_VERSION = "#version 400 core\n";
constexpr const char* LAYER_PBR_DEFINE = "#define RENDER_PBR \n\n";

// Covers the target with one triangle strip of four vertices made from gl_VertexID.
constexpr const char* LAYER_VERTEX_STAGE = "#define VERTEX_SHADER \n"
                                           "void main() { \n"
                                           "vec2 xy = vec2(gl_VertexID>>1, gl_VertexID&1); \n"
                                           "gl_Position = vec4(2*xy - 1,0,1); } \n"
                                           "#define FRAGMENT_SHADER \n";

} // namespace

// Without an own output nothing is declared here. Otherwise the data type picks the prefix: a
// signed output gives "ivec4 oColor", an unsigned one "uvec4 oColor", and any other type plain
// "vec4 oColor".
QString ShaderLayer::outputDeclaration() const
{
    if (!ownOutput)
        return QString();
    const int type = dataType();
    const char* prefix = type == TextureStorageSigned ? "i" : type == TextureStorageUnsigned ? "u" : "";
    return QString("\nlayout(location = 0) out ") + prefix + "vec4 oColor;\n\n";
}

QString& ShaderLayer::header(QString& out, int key, bool expand, bool withVersion)
{
    // Remembered so that fullSource() can rebuild the text of the variant whose header was made
    // last.
    variantKey = key;
    // The version line has to come first, since GLSL accepts only comments and white space before
    // #version.
    out = withVersion ? LAYER_GLSL_VERSION : "";
    // Both material styles get the same define, so they yield equal source texts for their two
    // keys.
    if (key == Rendering::COLOR || key == Rendering::PBR)
        out += LAYER_PBR_DEFINE;
    out += shaderIO;
    out += outputDeclaration();
    out += QString::fromStdString(textureUniformDeclarations(channels));
    out += includeDirectives(includes, expand);
    return out;
}

QString& ShaderLayer::sourceFor(QString& out, int key, bool expand, bool withVersion)
{
    out = removeBlankLines(header(out, key, expand, withVersion), nullptr);
    // Counted after the blank lines are gone and before the user's code is appended, so it covers
    // the header alone.
    headerLineCount = int32_t(out.count('\n'));
    out += expand ? expandIncludes(code, nullptr) : code;
    return out;
}

QString& ShaderLayer::fullSource(QString& out, bool expand, bool withVersion)
{
    return sourceFor(out, variantKey, expand, withVersion);
}

bool ShaderLayer::hasCompiledProgram(int key) const
{
    const auto program = programs.find(key);
    return program != programs.end() && program->second && program->second->compiled;
}

bool ShaderLayer::compile(int key)
{
    if (code.isEmpty())
        return false;
    // A key is tried once until requestRecompile() empties the set. A failed key stays in it, so
    // calling this every frame does not compile broken code again and again.
    if (attemptedKeys.insert(key).second) {
        QString source;
        const std::string text = (LAYER_VERTEX_STAGE + sourceFor(source, key, true, true)).toStdString();
        Shared<Shader>& program = programs[key];
        // On failure the handle is emptied, so the layer cannot go on running the program of
        // earlier code. The empty entry stays in the map, which is why hasCompiledProgram() also
        // tests the pointer.
        if (!testCompile(key, text)) {
            program.reset();
            return false;
        }
        // The shader manager hands out the program it already holds for an equal text.
        program = ShaderManager::instance().buildProgram(
            removeBlankLines(QString::fromStdString(text), nullptr).toStdString(), "", "");
        if (program)
            program->compile(true);
    }
    return hasCompiledProgram(key);
}

// A relative size is a percentage of the view side: 50 with a side of 1920 gives 960 pixels.
int layerOutputSide(float size, int viewSide, bool relative)
{
    const float pixels = relative ? float(viewSide) * size / 100.0f : size;
    // Zero, negative and NaN sizes fail the comparison and become 1. The cap is applied while
    // still a float, because converting a too large float to int is undefined.
    return pixels >= 1.0f ? int(std::min(pixels, float(MAX_LAYER_OUTPUT_SIDE))) : 1;
}

std::pair<int, int> ShaderLayer::outputPixelSize() const
{
    return {layerOutputSide(width, shaderLayerViewport.width, relativeSize),
            layerOutputSide(height, shaderLayerViewport.height, relativeSize)};
}

void ShaderLayer::sizeOutput()
{
    const auto [w, h] = outputPixelSize();
    // Only a resize that reports true schedules a clear, so other runs keep the picture the output
    // already holds.
    if (!output->resize(w, h))
        return;
    clearPending = true;
    if (mipmaps)
        frontTexture()->generateMipmaps(-1);
}

bool ShaderLayer::prepare(int key)
{
    // Sizing comes first because it may set clearPending, which is tested further down in this
    // same call.
    if (ownOutput && output)
        sizeOutput();
    if (autoCompile || compileRequested) {
        // Reset before the attempt, so one request leads to one attempt even when it fails.
        compileRequested = false;
        if (!compile(key))
            return false;
    }
    // The clear of a new output runs even while the layer or all layers are switched off.
    if (ownOutput && output && clearPending)
        return true;
    if (!ShaderLayersActive || !enabled)
        return false;
    return hasCompiledProgram(key);
}

} // namespace tav
