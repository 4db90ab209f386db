// The object-shader source generator (see ObjectShaderSource.h). Contents: the variant conditions,
// the recorded and indented section texts, the four template steps, the stage builders, and the
// sampler declarations of channel lists.
//
// Every literal goes into the text exactly as written here, doubled blanks included: the editor
// shows this text, and compile errors are traced back through its line numbers.

#include "OpenGL/Shaders/ObjectShaderSource.h"

#include "Scene/Base/ElementKind.h"
#include "Scene/Base/TRenderState.h"

#include <QString>

#include <algorithm>

namespace tav {

namespace {

// Element kinds drawn with mesh geometry, and the sprite kinds.
constexpr int MESH_PATH_KINDS[] = {ElementKindMesh, ElementKindRevoluton, ElementKindTube, ElementKindSolidTube,
                                   ElementKindSimCloth};
// A kind belongs in one of the two lists only: the stage builders test meshPath before spritePath,
// so a kind in both would be handled as a mesh. A kind in neither gets a vertex main with an empty
// body.
constexpr int SPRITE_PATH_KINDS[] = {ElementKindSprite, ElementKindSpriteOther};

// The array length N is deduced from the table, so a kind added to a table is found without a
// count to keep in step.
template <size_t N>
bool listed(const int (&kinds)[N], int kind)
{
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

// Starts with a newline so that a section whose last line has none is still closed before the
// comment line. A section that does end in a newline gets a blank line here instead.
const char* const DECLARATION_SEPARATOR = "\n//-------------------------------------------------\n";
// The same for sections inside main. The leading newline also ends the lone tab that `indented`
// leaves after a section's final newline.
const char* const MAIN_SEPARATOR = "\n\t//-------------------------------------------------\n";

int32_t newlineCount(const std::string& text) { return int32_t(std::count(text.begin(), text.end(), '\n')); }

// Appends `text`; with a map, the section's list receives every line the text touches, from the
// line it starts on through the line it ends on (the line after a final newline included).
void appendRecorded(std::string& out, const std::string& text, LineMaps* lineMap, ObjectShaderSection section)
{
    if (!lineMap) {
        out += text;
        return;
    }
    // Both counts are taken over the whole of `out`, so recorded lines are zero-based and relative
    // to its beginning. With "a\nb\n" in `out` and "x\ny\n" appended, first is 2 and last is 4,
    // and the section receives 2, 3 and 4. Text without a newline still records the one line it
    // stands on.
    const int32_t first = newlineCount(out);
    out += text;
    const int32_t last = newlineCount(out);
    std::vector<int32_t>& lines = (*lineMap)[size_t(section)];
    for (int32_t line = first; line <= last; ++line)
        lines.push_back(line);
}

// A main-body section: a tab in front of every line the section starts.
std::string indented(const std::string& section)
{
    // "a;\nb;" becomes "\ta;\n\tb;", and an empty section becomes a single tab. Only tabs are
    // added and no newline, so the section keeps its own line count and a line within it maps
    // directly to a line of the generated text.
    std::string text = "\t";
    for (const char c : section) {
        text += c;
        if (c == '\n')
            text += '\t';
    }
    return text;
}

// The define lines of a stage, in the stage's order: the two stages list them differently, and only
// the vertex stage has USE_NORMAL.
struct VariantDefine {
    // A pointer to member, so a table row names the flag to test and appendDefines can read it
    // from whichever variant it is given.
    bool ObjectShaderVariant::*condition;
    const char* name;
};
// These names are visible to user code and included files through the preprocessor. USE_NORMAL
// reports the key's flag, not the variant's `normal`: with renderFast and useNormal both false,
// normals are computed although USE_NORMAL stays undefined.
const VariantDefine VERTEX_DEFINES[] = {
    {&ObjectShaderVariant::pbr, "RENDER_PBR"},         {&ObjectShaderVariant::dataPbr, "DATA_PBR"},
    {&ObjectShaderVariant::renderFast, "RENDER_FAST"}, {&ObjectShaderVariant::skinSnake, "SKIN_SNAKE"},
    {&ObjectShaderVariant::useNormal, "USE_NORMAL"},
};
// The order decides which line each define stands on, so reordering rows changes the generated
// text even though the GLSL meaning stays the same.
const VariantDefine FRAGMENT_DEFINES[] = {
    {&ObjectShaderVariant::pbr, "RENDER_PBR"},
    {&ObjectShaderVariant::renderFast, "RENDER_FAST"},
    {&ObjectShaderVariant::dataPbr, "DATA_PBR"},
    {&ObjectShaderVariant::skinSnake, "SKIN_SNAKE"},
};

// Adds a line only for the conditions that hold, so the number of lines in front of the user's
// sections differs between variants. The line maps stay right because appendRecorded counts
// newlines in the text actually built.
template <size_t N>
void appendDefines(std::string& out, const ObjectShaderVariant& v, const VariantDefine (&defines)[N])
{
    for (const VariantDefine& define : defines)
        if (v.*define.condition)
            out += std::string("#define ") + define.name + "\n";
}

// ---- the texts of the templates, one GLSL line per line ---------------------------------------

const char* const VERTEX_COMMON_UNIFORMS = "uniform float iTime;\n"
                                           "uniform vec4 iMouse[3];\n"
                                           "uniform vec4 iRotationAxisMultiplier;\n"
                                           "uniform mat4x3 iWorldToModelMatrix;\n"
                                           "uniform vec3 iOBB_center;\n"
                                           "uniform vec3 iOBB_half_size;\n"
                                           "uniform ivec4 iObjectItemsElement;\n";
// LOCAL and WORLD index iMatrices, which has two entries. VIEW is an index for iNormalMatrices
// alone, which has three, since the step from world position to clip space goes through
// iProjViewMatrix.
const char* const VERTEX_USER_MATRICES = "uniform int   iInstances;\n"
                                         "#define LOCAL 0\n"
                                         "#define WORLD 1\n"
                                         "#define VIEW  2\n"
                                         "uniform mat4x3 iMatrices[2];\n"
                                         "uniform mat4   iProjViewMatrix;\n";
// These three are written one from the other: lNormal in the local section, wNormal in the world
// section, and vNormal after both.
const char* const VERTEX_USER_NORMAL_OUTPUTS = "smooth out vec3 lNormal;\n"
                                               "smooth out vec3 wNormal;\n"
                                               "smooth out vec3 vNormal;\n";
// GLSL does not interpolate integers, so the ids leave the vertex stage as `flat`, and the
// fragment stage declares the same name and type as a flat input.
const char* const VERTEX_MESH_INPUTS = "layout(location = 0) in  vec3 iPosition;\n"
                                       "layout(location = 1) in ivec3 iComponentPatchFace;\n"
                                       "flat out ivec3 vComponentPatchFace;\n";
// The object's material, which the vertex stage adds to per-vertex materials and the fragment
// stage writes for an object without them.
const char* const OBJECT_MATERIAL_UNIFORMS = "uniform vec4 iObjectColorAlpha;\n"
                                             "uniform vec4 iObjectLightThick;\n"
                                             "uniform vec2 iObjectRoughMetal;\n";
// The packed material takes location 2 here, which moves the normal to location 3;
// appendVertexInputs keeps the two declarations in step.
const char* const VERTEX_MATERIAL_INPUTS = "smooth out vec4 vColorAlpha;\n"
                                           "smooth out vec4 vLightThick;\n"
                                           "smooth out vec2 vRoughMetal;\n"
                                           "layout(location = 2) in uvec4 iMaterial;\n";
// Colour is multiplied while the other two are added, so an object leaves its vertex materials
// unchanged with ones in iObjectColorAlpha and zeros in iObjectLightThick and iObjectRoughMetal.
// The decoding must come first because it fills the varyings that the next three lines modify.
const char* const VERTEX_MATERIAL_DECODING =
    "\tDecodeMaterialNormalizedUnsigned(iMaterial, vColorAlpha, vLightThick, vRoughMetal);\n"
    "\tvColorAlpha *= iObjectColorAlpha;\n"
    "\tvLightThick += iObjectLightThick;\n"
    "\tvRoughMetal += iObjectRoughMetal;\n";

// The bone texture holds four consecutive texels (one matrix column each) per bone, read row by
// row across a texture of width BonesTextureWidth, which the user's code sets.
const char* const SKINNING = "uniform int       iClosed;\n"
                             "uniform int       iBonesMax;\n"
                             "uniform sampler2D iBonesMatrices;\n"
                             "uniform mat4x3    iItemMatrix[2];\n"
                             "uniform mat3      iItemNormalMatrix[2];\n"
                             "uniform float     iInstancesMul;\n"
                             "int BonesTextureWidth;\n"
                             "\n"
                             "ivec2 tex_coords(int i)\n"
                             "{\n"
                             "\tint y = i/BonesTextureWidth;\n"
                             "\tint x = i - y*BonesTextureWidth;\n"
                             "\treturn ivec2(x,y);\n"
                             "}\n"
                             "\n"
                             "mat4x3 loadBoneMatrix(int i)\n"
                             "{\n"
                             "\tmat4x3 b;\n"
                             "\ti *= 4;\n"
                             "\tb[0] = texelFetch(iBonesMatrices, tex_coords(i+0), 0).xyz;\n"
                             "\tb[1] = texelFetch(iBonesMatrices, tex_coords(i+1), 0).xyz;\n"
                             "\tb[2] = texelFetch(iBonesMatrices, tex_coords(i+2), 0).xyz;\n"
                             "\tb[3] = texelFetch(iBonesMatrices, tex_coords(i+3), 0).xyz;\n"
                             "\treturn b;\n"
                             "}\n"
                             "\n"
                             "vec3 skin(vec3 p, float u, mat4x3 b)\n"
                             "{\n"
                             "\treturn b * vec4(p.xy*iInstancesMul, u, 1);\n"
                             "}\n"
                             "\n";

// Output locations 0 to 2 are declared in every variant; the material outputs continue at 3 and
// are added for passes that have them. The type and flat qualifier of vComponentPatchFace must
// match the vertex stage.
const char* const FRAGMENT_OUTPUTS = "uniform ivec4 iObjectItemsElement;\n"
                                     "flat in ivec3 vComponentPatchFace;\n"
                                     "layout(location = 0) out ivec4 oObjectItemsElement;\n"
                                     "layout(location = 1) out ivec3 oComponentPatchFace;\n"
                                     "layout(location = 2) out  vec4 oNormal;\n";
const char* const FRAGMENT_MATERIAL_OUTPUTS = "layout(location = 3) out  vec2 oRoughMetal;\n"
                                              "layout(location = 4) out  vec4 oColorAlpha;\n"
                                              "layout(location = 5) out  vec4 oLightThick;\n";
// lPosition and wPosition are written only by a vertex stage built for user code, so these inputs
// are added under the same flag. A fragment stage that reads them without a matching vertex output
// does not link.
const char* const FRAGMENT_USER_INPUTS = "uniform float iTime;\n"
                                         "uniform vec2 iResolution;\n"
                                         "uniform mat4 iViewToScreen;\n"
                                         "uniform mat4 iScreenToView;\n"
                                         "uniform mat4 iWorldToScreen;\n"
                                         "uniform mat4 iScreenToWorld;\n"
                                         "uniform mat3 iWorldToScreenRotation;\n"
                                         "uniform mat3 iScreenToWorldRotation;\n"
                                         "uniform vec3 iOBB_center;\n"
                                         "uniform vec3 iOBB_half_size;\n"
                                         "smooth in vec3 lPosition;\n"
                                         "smooth in vec3 wPosition;\n";
// vNormal is absent on purpose: appendFragmentMeshInputs declares it with and without user code,
// and a second declaration here would not compile.
const char* const FRAGMENT_USER_NORMAL_INPUTS = "smooth in vec3 lNormal;\n"
                                                "smooth in vec3 wNormal;\n";
const char* const FRAGMENT_MATERIAL_VARYINGS = "smooth in vec4 vColorAlpha;\n"
                                               "smooth in vec4 vLightThick;\n"
                                               "smooth in vec2 vRoughMetal;\n";
const char* const FRAGMENT_IDS = "\toObjectItemsElement = iObjectItemsElement;\n"
                                 "\toComponentPatchFace = vComponentPatchFace;\n";
// Used when materials arrive per vertex; the object's own values have already been blended into
// these varyings by the vertex stage.
const char* const FRAGMENT_VERTEX_MATERIAL = "\toColorAlpha = vColorAlpha;\n"
                                             "\toLightThick = vLightThick;\n"
                                             "\toRoughMetal = vRoughMetal;\n";
// The counterpart for objects without per-vertex materials. It reads the uniforms directly, so
// OBJECT_MATERIAL_UNIFORMS must be declared in the same stage.
const char* const FRAGMENT_OBJECT_MATERIAL = "\toColorAlpha = iObjectColorAlpha;\n"
                                             "\toLightThick = iObjectLightThick;\n"
                                             "\toRoughMetal = iObjectRoughMetal;\n";

// ---- the pieces of the steps --------------------------------------------------------------------

void appendVertexUniforms(std::string& out, const ObjectShaderVariant& v)
{
    // Without user code, one combined matrix takes a position from the model straight to clip
    // space. With user code the path is split into local, world and projection steps so that
    // sections can work between them, which needs the separate matrices and the lPosition and
    // wPosition varyings.
    out += VERTEX_COMMON_UNIFORMS;
    if (!v.userCode) {
        out += "uniform mat4 iProjViewModelMatrix;\n";
        if (v.normal)
            out += "uniform mat3 iNormalMatrix;\n"
                   "smooth out vec3 vNormal;\n";
        // Leaving here keeps the two sets apart. VERTEX_USER_NORMAL_OUTPUTS declares vNormal as
        // well, so falling through would declare it twice.
        return;
    }
    out += VERTEX_USER_MATRICES;
    if (v.normal)
        out += "uniform mat3 iNormalMatrices[3];\n";
    out += "smooth out vec3 lPosition;\n"
           "smooth out vec3 wPosition;\n";
    if (v.normal)
        out += VERTEX_USER_NORMAL_OUTPUTS;
}

// Attribute locations depend on dataPbr: with packed materials the normal sits at 3, without them
// at 2. The object material uniforms appear in the vertex stage only with dataPbr, because
// VERTEX_MATERIAL_DECODING is what reads them there.
void appendVertexInputs(std::string& out, const ObjectShaderVariant& v)
{
    if (v.meshPath) {
        out += VERTEX_MESH_INPUTS;
        if (v.dataPbr) {
            out += OBJECT_MATERIAL_UNIFORMS;
            out += VERTEX_MATERIAL_INPUTS;
            if (v.normal)
                out += "layout(location = 3) in vec3 iNormal;\n";
        } else if (v.normal) {
            out += "layout(location = 2) in vec3 iNormal;\n";
        }
    } else if (v.spritePath) {
        out += "uniform vec2 clip0, clip1;\n";
        if (v.pbr)
            out += "smooth out vec2 tex;\n";
    }
}

// The user's I/O functions between two separators.
void appendIOSection(std::string& out, const std::string& ioFunctions, LineMaps* lineMap, ObjectShaderSection section)
{
    // The separators stay outside the recorded range, apart from a line shared with the section's
    // end, so the map follows the user's text and not its frame.
    out += DECLARATION_SEPARATOR;
    appendRecorded(out, ioFunctions, lineMap, section);
    out += DECLARATION_SEPARATOR;
    out += "\n";
}

// Used when the object shader has no local section. The 1 in vec4 lets the matrix's fourth column
// translate the position; the normal goes through a mat3 and is not translated.
std::string defaultLocalSection(const ObjectShaderVariant& v)
{
    std::string text = "\tlPosition = iMatrices[LOCAL] * vec4(iPosition, 1);\n";
    if (v.normal)
        text += "\tlNormal = iNormalMatrices[LOCAL] * iNormal;\n";
    return text;
}

// Starts from lPosition and lNormal, so the local section has to run first. A user's local section
// that is followed by this default must write lPosition and, in variants with normals, lNormal.
std::string defaultWorldSection(const ObjectShaderVariant& v)
{
    std::string text = "\twPosition = iMatrices[WORLD] * vec4(lPosition, 1);\n";
    if (v.normal)
        text += "\twNormal = iNormalMatrices[WORLD] * lNormal;\n";
    return text;
}

// Each section falls back to its default on its own, so code may replace just one of them. Only a
// truly empty string selects the default; a section holding a single blank counts as the user's.
// The text placed is recorded in both cases, so the map also has lines for a section filled by its
// default.
void appendUserVertexMain(std::string& out, const ObjectShaderVariant& v, const std::string& mainLocal,
                          const std::string& mainWorld, LineMaps* lineMap)
{
    out += MAIN_SEPARATOR;
    appendRecorded(out, mainLocal.empty() ? defaultLocalSection(v) : indented(mainLocal), lineMap,
                   SectionVertexMainLocal);
    out += MAIN_SEPARATOR;
    out += MAIN_SEPARATOR;
    appendRecorded(out, mainWorld.empty() ? defaultWorldSection(v) : indented(mainWorld), lineMap,
                   SectionVertexMainWorld);
    out += MAIN_SEPARATOR;
    out += "\n";
    // Projection starts from wPosition and the view normal from wNormal, which makes these two
    // what the world section must deliver. They come after both sections, so a gl_Position or
    // vNormal set by user code is overwritten.
    out += "\tgl_Position = iProjViewMatrix * vec4(wPosition, 1);\n";
    if (v.normal)
        out += "\tvNormal = iNormalMatrices[VIEW] * wNormal;\n";
}

// Without user code only the set that the default section reads is declared: varyings with
// dataPbr, uniforms otherwise, and neither in a pass without material outputs. User code may want
// both, so the two flags are tested separately: with dataPbr in an rtCOLOR pass it gets the
// varyings but not the uniforms.
void appendFragmentMeshInputs(std::string& out, const ObjectShaderVariant& v)
{
    out += "uniform vec2 iRenderFlags;\n";
    if (!v.userCode) {
        if (v.pbr)
            out += v.dataPbr ? FRAGMENT_MATERIAL_VARYINGS : OBJECT_MATERIAL_UNIFORMS;
    } else {
        if (v.dataPbr)
            out += FRAGMENT_MATERIAL_VARYINGS;
        if (v.pbr)
            out += OBJECT_MATERIAL_UNIFORMS;
    }
    if (v.normal)
        out += "smooth in  vec3 vNormal;\n";
}

// The fragment main section an object shader without code gets.
std::string defaultFragmentSection(const ObjectShaderVariant& v)
{
    std::string text;
    if (v.pbr)
        text += v.dataPbr ? FRAGMENT_VERTEX_MATERIAL : FRAGMENT_OBJECT_MATERIAL;
    // A back face gets its normal turned round and the flag from iRenderFlags.y, a front face the
    // normal as it is and the flag from x. Without normals, just w is written, from x for both
    // sides.
    text += v.normal ? "\toNormal = gl_FrontFacing ? vec4(vNormal, iRenderFlags.x) : vec4(-vNormal, iRenderFlags.y);\n"
                     : "\toNormal.w = iRenderFlags.x;\n";
    return text;
}

// The GLSL version of the programs, that of the OpenGL 4.0 core context.
constexpr int GLSL_VERSION = 400;

// GLSL allows only blanks and comments before #version, so `out` must hold nothing else when a
// stage is started.
void appendStageStart(std::string& out) { out += "#version " + std::to_string(GLSL_VERSION) + " core\n" + "\n"; }

} // namespace

// Every pass kind except rtSIMPLE and rtCOLOR counts as having material outputs. Normals are
// dropped only for a fast render that does not ask for them: renderFast with useNormal false gives
// `normal` false, while renderFast false gives true whatever useNormal says. Both stages must be
// built from the same key and user-code flag, or their varyings will not match.
ObjectShaderVariant::ObjectShaderVariant(const ShaderCodeKey& key, bool withUserCode)
    : pbr(key.passKind != rtSIMPLE && key.passKind != rtCOLOR), dataPbr(key.dataType == 1),
      normal(!key.renderFast || key.useNormal), meshPath(listed(MESH_PATH_KINDS, key.type)),
      spritePath(listed(SPRITE_PATH_KINDS, key.type)), userCode(withUserCode), renderFast(key.renderFast),
      skinSnake(key.skinSnake), useNormal(key.useNormal)
{
}

bool hasUserCode(const ObjectShaderParts& parts)
{
    // Parts are tested for length, not meaning, so a part of blanks or a lone sampler declaration
    // in a prefix is enough to select the user-code layout.
    return std::any_of(parts.begin(), parts.end(), [](const std::string& part) { return !part.empty(); });
}

// The defines come first because the #ifdef below and any user code test them. The prefix follows
// the generated uniforms and inputs and precedes the I/O functions, so those functions can use
// everything declared above them.
void appendVertexDeclarations(std::string& out, const ObjectShaderVariant& v, const std::string& prefix,
                              const std::string& ioFunctions, LineMaps* lineMap)
{
    appendDefines(out, v, VERTEX_DEFINES);
    // The directive is in the text of every vertex variant; whether its content takes effect is
    // left to the GLSL preprocessor through DATA_PBR.
    out += "#ifdef DATA_PBR\n#include \":/shaders/Include/MaterialUtils.h\"\n#endif\n";
    out += "\n";
    appendVertexUniforms(out, v);
    appendVertexInputs(out, v);
    out += "\n";
    // Placed before the prefix and the user's functions so that they can call skin and
    // loadBoneMatrix. BonesTextureWidth must be set before the first load, since tex_coords
    // divides by it: with a width of 64, bone 20 starts at texel 80, which is column 16 of row 1.
    if (v.skinSnake)
        out += SKINNING;
    out += prefix;
    if (v.userCode)
        appendIOSection(out, ioFunctions, lineMap, SectionVertexIOFunctions);
}

// With user code the body runs ids, material decoding, local section, world section, projection.
// Materials are decoded ahead of the sections, so user code can read and change vColorAlpha,
// vLightThick and vRoughMetal.
void appendVertexMain(std::string& out, const ObjectShaderVariant& v, const std::string& mainLocal,
                      const std::string& mainWorld, LineMaps* lineMap)
{
    out += "\nvoid main()\n{\n";
    if (v.meshPath) {
        out += "\tvComponentPatchFace = iComponentPatchFace;\n";
        if (v.dataPbr)
            out += VERTEX_MATERIAL_DECODING;
    } else if (v.spritePath) {
        // Sprites have no normal attribute. A local constant under the attribute's name lets the
        // normal lines of the default sections serve meshes and sprites alike.
        out += "vec3 iNormal = vec3(0,0,-1);\n";
    }
    if (v.meshPath || v.spritePath) {
        if (!v.userCode) {
            out += "\tgl_Position = iProjViewModelMatrix * vec4(iPosition, 1);\n";
            if (v.normal)
                out += "\tvNormal = iNormalMatrix * iNormal;\n";
        } else {
            appendUserVertexMain(out, v, mainLocal, mainWorld, lineMap);
        }
    }
    out += "}\n";
}

// Mirrors appendVertexDeclarations: what is read here as a varying must be an output there under
// the same variant flags, so a change to one side's conditions needs the same change on the other.
void appendFragmentDeclarations(std::string& out, const ObjectShaderVariant& v, const std::string& prefix,
                                const std::string& ioFunctions, LineMaps* lineMap)
{
    appendDefines(out, v, FRAGMENT_DEFINES);
    out += "\n";
    out += FRAGMENT_OUTPUTS;
    if (v.pbr)
        out += FRAGMENT_MATERIAL_OUTPUTS;
    if (v.userCode) {
        out += FRAGMENT_USER_INPUTS;
        if (v.normal)
            out += FRAGMENT_USER_NORMAL_INPUTS;
    }
    if (v.meshPath)
        appendFragmentMeshInputs(out, v);
    out += prefix;
    if (v.userCode)
        appendIOSection(out, ioFunctions, lineMap, SectionFragmentIOFunctions);
}

// The ids are written before the section, so user code may replace them. Once any part holds code,
// the section is the user's even when `main` is empty, unlike the vertex sections with their
// separate defaults; material and normal outputs are then up to that code.
void appendFragmentMain(std::string& out, const ObjectShaderVariant& v, const std::string& main, LineMaps* lineMap)
{
    out += "\nvoid main()\n{\n";
    if (v.meshPath) {
        out += FRAGMENT_IDS;
        out += MAIN_SEPARATOR;
        appendRecorded(out, v.userCode ? indented(main) : defaultFragmentSection(v), lineMap, SectionFragmentMain);
        out += MAIN_SEPARATOR;
        out += "\n";
    }
    out += "}\n";
}

// Recorded lines count from the beginning of `out`, so they are lines of this stage only if `out`
// was empty on entry.
void appendVertexShaderSource(std::string& out, bool userCode, const std::string& prefix,
                              const std::string& ioFunctions, const std::string& mainLocal,
                              const std::string& mainWorld, const ShaderCodeKey& key, LineMaps* lineMap)
{
    const ObjectShaderVariant variant(key, userCode);
    appendStageStart(out);
    appendVertexDeclarations(out, variant, prefix, ioFunctions, lineMap);
    appendVertexMain(out, variant, mainLocal, mainWorld, lineMap);
}

void appendFragmentShaderSource(std::string& out, bool userCode, const std::string& prefix,
                                const std::string& ioFunctions, const std::string& main, const ShaderCodeKey& key,
                                LineMaps* lineMap)
{
    const ObjectShaderVariant variant(key, userCode);
    appendStageStart(out);
    appendFragmentDeclarations(out, variant, prefix, ioFunctions, lineMap);
    appendFragmentMain(out, variant, main, lineMap);
}

// Generates the stage with its include directives, recording lines as it goes, and expands the
// includes last.
std::string buildObjectShaderSource(bool vertex, const ShaderCodeKey& key, const ObjectShaderParts& parts,
                                    LineMaps* lineMap)
{
    // appendRecorded indexes the map without a bounds check, so the lists must exist first. Lists
    // already present are neither cleared nor shortened: a map used before keeps its lines, and
    // new ones are added behind them.
    if (lineMap && lineMap->size() < size_t(OBJECT_SHADER_SECTION_COUNT))
        lineMap->resize(size_t(OBJECT_SHADER_SECTION_COUNT));
    // Judged over all nine parts, not just those of this stage. If only the fragment main has
    // code, the vertex stage must still take the user layout, because the fragment stage then
    // declares lPosition and wPosition as inputs.
    const bool userCode = hasUserCode(parts);
    std::string text;
    if (vertex)
        appendVertexShaderSource(text, userCode, parts[PartVertexPrefix] + parts[PartVertexIncludeLines],
                                 parts[PartVertexIOFunctions], parts[PartVertexMainLocal], parts[PartVertexMainWorld],
                                 key, lineMap);
    else
        appendFragmentShaderSource(text, userCode, parts[PartFragmentPrefix] + parts[PartFragmentIncludeLines],
                                   parts[PartFragmentIOFunctions], parts[PartFragmentMain], key, lineMap);
    // The map's lines refer to the text before expansion, so the map goes along for its lines to
    // be carried over to the expanded text.
    return expandIncludes(QString::fromStdString(text), lineMap).toStdString();
}

// An unsigned 2D texture, an empty channel and a 3D texture that is neither signed nor unsigned
// give "\nuniform usampler2D iTex0;\nuniform sampler3D iTex2;\n": the number is the channel's
// position, not a running count.
std::string textureUniformDeclarations(const std::vector<Shared<Texture>>& channels)
{
    std::string text;
    for (size_t n = 0; n < channels.size(); ++n) {
        const Texture* texture = channels[n].object;
        if (!texture)
            continue;
        const GLenum target = texture->target();
        const char* sampler = target == GL_TEXTURE_2D ? "sampler2D iTex"
            : target == GL_TEXTURE_3D                 ? "sampler3D iTex"
            : target == GL_TEXTURE_CUBE_MAP           ? "samplerCube iTex"
                                                      : nullptr;
        if (!sampler)
            continue;
        // GLSL needs isampler or usampler types for integer textures; any other storage class
        // reads through the plain sampler type.
        const int storage = texture->dataType();
        const char* prefix = storage == TextureStorageSigned ? "i" : storage == TextureStorageUnsigned ? "u" : "";
        text += std::string("uniform ") + prefix + sampler + std::to_string(n) + ";\n";
    }
    return text.empty() ? text : "\n" + text;
}

} // namespace tav
