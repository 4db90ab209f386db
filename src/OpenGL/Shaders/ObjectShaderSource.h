#pragma once

// The generated source of object-shader programs: the vertex and fragment stage texts of one
// variant, built from the object shader's code sections and a ShaderCodeKey, and the sampler
// declarations of a channel list.
//
// The generated text is a contract. The element buffers bind attributes 0 position, 1 component,
// patch and face ids, 2 the packed material (data type 1) or else the normal, 3 the normal beside
// a material; the layer passes read outputs 0 ids, 1 component/patch/face, 2 normal with the
// render flags in w and, in passes with material outputs, 3 roughness-metalness, 4 colour-alpha,
// 5 light-thickness. User code may use every name the text declares (the "i" uniforms, the
// lPosition/wPosition/lNormal/wNormal/vNormal varyings, LOCAL/WORLD/VIEW and, for skinned snake
// items, tex_coords, loadBoneMatrix and skin).
//
// Nothing here keeps state or fails: a text that does not compile is reported by the compile.

#include "Memory/Shared.h"
#include "OpenGL/Device/Texture.h"
#include "OpenGL/Shaders/ShaderCodeKey.h"
#include "OpenGL/Shaders/ShaderText.h"

#include <array>
#include <string>
#include <vector>

namespace tav {

// The nine texts an object shader hands to the generator, by position.
enum ObjectShaderPart : int {
    PartVertexPrefix,         // sampler declarations, then the object shader's vertex uniform lines
    PartFragmentPrefix,       // sampler declarations, then its fragment uniform lines
    PartVertexIOFunctions,    // VertexIOFunctionsCode
    PartVertexMainLocal,      // VertexMainLocalCode
    PartVertexMainWorld,      // VertexMainWorldCode
    PartFragmentIOFunctions,  // FragmentIOFunctionsCode
    PartFragmentMain,         // FragmentMainCode
    PartVertexIncludeLines,   // "#include \"name\"" lines of the vertex stage
    PartFragmentIncludeLines, // those of the fragment stage
    OBJECT_SHADER_PART_COUNT
};
using ObjectShaderParts = std::array<std::string, OBJECT_SHADER_PART_COUNT>;

// The user sections a line map follows, in the order of ObjectShader::sections.
enum ObjectShaderSection : int {
    SectionVertexIOFunctions,
    SectionVertexMainLocal,
    SectionVertexMainWorld,
    SectionFragmentIOFunctions,
    SectionFragmentMain,
    OBJECT_SHADER_SECTION_COUNT
};

// What a key and the code make of one variant.
struct ObjectShaderVariant {
    ObjectShaderVariant(const ShaderCodeKey& key, bool userCode);

    bool pbr;        // the pass has material outputs
    bool dataPbr;    // per-vertex packed materials
    bool normal;     // normals are computed and written
    bool meshPath;   // the element kind has mesh geometry
    bool spritePath; // the element kind is a sprite
    bool userCode;   // the object shader supplies code (any part non-empty)
    bool renderFast;
    bool skinSnake;
    bool useNormal;
};

// True when any part is non-empty.
bool hasUserCode(const ObjectShaderParts& parts);

// The complete text of one stage, includes expanded. With `lineMap`, its lists (made
// OBJECT_SHADER_SECTION_COUNT long) receive the text lines each user section of that stage
// occupies, and the text has its blank-line runs shrunk to one line as the include expansion does
// whenever it follows line maps.
std::string buildObjectShaderSource(bool vertex, const ShaderCodeKey& key, const ObjectShaderParts& parts,
                                    LineMaps* lineMap = nullptr);

// Version line, declarations and main body of one stage, appended to `out`; includes stay as
// directives.
void appendVertexShaderSource(std::string& out, bool userCode, const std::string& prefix,
                              const std::string& ioFunctions, const std::string& mainLocal,
                              const std::string& mainWorld, const ShaderCodeKey& key, LineMaps* lineMap);
void appendFragmentShaderSource(std::string& out, bool userCode, const std::string& prefix,
                                const std::string& ioFunctions, const std::string& main, const ShaderCodeKey& key,
                                LineMaps* lineMap);

// The template steps of the two stages.
void appendVertexDeclarations(std::string& out, const ObjectShaderVariant& variant, const std::string& prefix,
                              const std::string& ioFunctions, LineMaps* lineMap);
void appendVertexMain(std::string& out, const ObjectShaderVariant& variant, const std::string& mainLocal,
                      const std::string& mainWorld, LineMaps* lineMap);
void appendFragmentDeclarations(std::string& out, const ObjectShaderVariant& variant, const std::string& prefix,
                                const std::string& ioFunctions, LineMaps* lineMap);
void appendFragmentMain(std::string& out, const ObjectShaderVariant& variant, const std::string& main,
                        LineMaps* lineMap);

// One sampler uniform per filled channel, named "iTex" and the channel's position (empty channels
// keep their numbers), typed by the texture's storage class and target; a channel whose texture
// has no 2D, 3D or cube target is left out. A non-empty result starts with a newline.
std::string textureUniformDeclarations(const std::vector<Shared<Texture>>& channels);

} // namespace tav
