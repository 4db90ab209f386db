/*
 * Draws a distance field written as shader code by the user, on a cube stretched over the clip
 * box, and bakes the same field into a mesh. A change of the code only sets codeChanged;
 * selectShader then has assembleShaderCode rebuild the sections before the base class picks a
 * shader, and render binds it, sends the uniforms and draws. Baking goes from bakeChildren through
 * voxelizeToMesh, which compiles a separate program around the same code and reuses setUniforms.
 * The element is the shared cube, which is set again after the base class has read or linked the
 * tool.
 */
#include "Scene/Tools/SDFTool/SDFMapTool.h"

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Voxel/GpuFieldSlices.h"
#include "Scene/Base/MaterialPass.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/Tools/SDFTool/SDFReadRepair.h"

#include <algorithm>
#include <utility>

namespace tav {

namespace {

// Scene files from this version on hold the clip corners and scale; for older ones the parameters
// keep the values they had before reading.
constexpr int32_t CLIP_AND_SCALE_FROM = 20231020;

const char* const MAP_IO_INCLUDE = ":/shaders/Include/sdf_map_tool_frag_io.h";
const char* const MAP_MAIN_INCLUDE = ":/shaders/Include/sdf_map_tool_frag_main.h";

// The fragment declarations must repeat these outputs with the same names and the flat qualifier,
// or the stages do not link.
const char* const MAP_VERTEX_DECLARATIONS =
    "flat out mat4x3 ModelToWorldMatrix;\nflat out mat4x3 WorldToModelMatrix;\n";
const char* const MAP_VERTEX_LOCAL = "lPosition  = iMatrices[LOCAL] * vec4(iPosition, 1);\n"
                                     "lPosition  = lPosition * iOBB_half_size + iOBB_center;\n"
                                     "lNormal    = iNormalMatrices[LOCAL] * iNormal;\n";
const char* const MAP_VERTEX_WORLD = "wPosition = iMatrices[WORLD] * vec4(lPosition, 1);\n"
                                     "wNormal   = iNormalMatrices[WORLD] * lNormal;\n"
                                     "ModelToWorldMatrix = iMatrices[WORLD];\n"
                                     "WorldToModelMatrix = iWorldToModelMatrix;\n";
const char* const MAP_FRAGMENT_DECLARATIONS = "uniform   int MAX_ITERATIONS = 50;\n"
                                              "uniform float Correction = 1;\n"
                                              "flat in mat4x3 ModelToWorldMatrix;\n"
                                              "flat in mat4x3 WorldToModelMatrix;\n\n";

// Uniforms are found by name, so these strings must match the declarations in the shader text,
// including those of the voxel program.
const std::string U_MAP_ROTATION = "iRotationAxisMultiplier";
const std::string U_MAP_ITERATIONS = "MAX_ITERATIONS";
const std::string U_MAP_CORRECTION = "Correction";
const std::string U_MAP_OBB_CENTER = "iOBB_center";
const std::string U_MAP_OBB_HALF_SIZE = "iOBB_half_size";
const std::string U_MAP_SCALE = "iScale";

const char* const MAP_VOXELIZE_INCLUDE = ":/shaders/Include/sdf_map_tool_frag_voxelize.h";
// The voxel program's own stages around the user code: the vertex stage of every voxel program,
// and the distance output, with the material outputs when the code writes them.
const char* const MAP_VOXEL_VERTEX_INCLUDE = ":/shaders/Include/SliceVertex.h";
// One text holds both stages: this header ends the vertex part and begins the fragment part.
// setUniforms sends no time, so iTime gets its default here.
const char* const MAP_VOXEL_FRAGMENT_HEADER =
    "#define FRAGMENT_SHADER\n#define VOXELIZE\n"
    "uniform float iTime = 0;\nuniform vec3 iOBB_center;\nuniform vec3 iOBB_half_size;\n"
    "layout(location = 0) out float oDistance;\n";
// Locations 1 to 3 follow the distance at location 0.
const char* const MAP_VOXEL_MATERIAL_OUTPUTS = "#define RENDER_PBR\nlayout(location = 1) out vec4 oColorAlpha;\n"
                                               "layout(location = 2) out vec4 oLightThick;\n"
                                               "layout(location = 3) out vec2 oRoughMetal;\n";

// An include's text; empty when it cannot be read, so that the compile log tells.
std::string includeText(const char* path)
{
    std::string text;
    return readIncludeFile(path, text) ? text : std::string();
}

} // namespace

// This is a plain text search, so a name inside a comment or a longer identifier also counts.
bool mapCodeWritesMaterials(const std::string& code)
{
    for (const char* output : {"oColorAlpha", "oLightThick", "oRoughMetal"})
        if (code.find(output) != std::string::npos)
            return true;
    return false;
}

SDFMapTool::SDFMapTool(std::string code, const mat34& toolTransform, const mat34& toolPivot,
                       const Material& toolMaterial)
    : Tool(Shared<Element>(), toolTransform, toolPivot, toolMaterial), code(std::move(code))
{
    this->material.setFeatures(false);
    objectShader.enabled = true;
    // The base constructor was given an empty element; the cube takes its place.
    elementHandle = SimpleCube::instance().mesh;
}

SDFMapTool::SDFMapTool(FileInput& in) : Tool(Shared<Element>(), mat34(), mat34(), Material())
{
    elementHandle = SimpleCube::instance().mesh;
    readDefaultVersion(in);
}

int32_t SDFMapTool::type() const { return TypeSDFMapTool; }

bool SDFMapTool::isGroup() const { return false; }

Tool* SDFMapTool::clone(bool select, const mat34& newTransform, const mat34& newPivot)
{
    SDFMapTool* result = new SDFMapTool(code, newTransform, newPivot, material);
    // The constructor takes only the code, transforms and material, so the clip corners and scale
    // are copied separately.
    result->parameters = parameters;
    copyAttributesTo(select, *result, true);
    return result;
}

// The 28 bytes are seven floats: two corners of 12 bytes and the scale of 4. This must agree with
// what writeBody writes.
int32_t SDFMapTool::streamSize() { return Tool::streamSize() + textFieldSize(code) + 28; }

void SDFMapTool::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    // The cube is every map tool's: the record names no element.
    const Shared<Element> cube = elementHandle;
    // The handle is emptied only while the base class writes, and the local copy restores it
    // afterwards.
    elementHandle = Shared<Element>();
    Tool::writeBody(out, elements);
    elementHandle = cube;
    // The order code, clip min, clip max, scale is the order in which read takes them back.
    writeText(out, code);
    writeVec3(out, parameters.clipMin);
    writeVec3(out, parameters.clipMax);
    writeFloat(out, parameters.scale);
}

void SDFMapTool::read(FileInput& in, int32_t payloadSize)
{
    Tool::read(in, payloadSize);
    in >> code;
    if (sceneFileVersion >= CLIP_AND_SCALE_FROM) {
        in >> parameters.clipMin >> parameters.clipMax >> parameters.scale;
        const SDFMapParameters defaults;
        repairReadSDFVector("clip min", parameters.clipMin, defaults.clipMin, 3);
        repairReadSDFVector("clip max", parameters.clipMax, defaults.clipMax, 3);
        repairReadSDFValue("scale", parameters.scale, defaults.scale);
    }
    // The code was read straight into the member, bypassing setCode, so the flag must be set here
    // for the shader to be assembled.
    codeChanged = true;
    elementHandle = SimpleCube::instance().mesh;
}

void SDFMapTool::resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements)
{
    Tool::resolveLinks(tools, elements);
    // Assigned after the base call, so the cube replaces whatever element that call linked.
    elementHandle = SimpleCube::instance().mesh;
}

// Sculpting strokes leave the tool unchanged, as its surface comes from code.
void SDFMapTool::applyStroke(const std::deque<Sculptor*>&) {}

Box SDFMapTool::boundingBox(bool)
{
    const Element* cube = SimpleCube::instance().mesh.object;
    // A factor of 1 stands in while the cube has no mesh.
    const float s = cube ? cube->normScale : 1.0f;
    Box box;
    for (int k = 0; k < 3; ++k) {
        // The clip corners count from the centre in half sizes: with a normScale of 1, the default
        // range of -1 to 1 becomes -0.5 to 0.5.
        const double a = parameters.clipMin[k] * s * 0.5f;
        const double b = parameters.clipMax[k] * s * 0.5f;
        // Clip corners in reverse order still give a box with min below max.
        box.min[k] = std::min(a, b);
        box.max[k] = std::max(a, b);
    }
    return box;
}

void SDFMapTool::setCode(std::string newCode)
{
    code = std::move(newCode);
    codeChanged = true;
}

bool SDFMapTool::assembleShaderCode()
{
    // Returning before the flag is cleared keeps a pending change until object shaders are active.
    if (!ObjectShadersActive)
        return false;
    if (!codeChanged)
        return true;
    codeChanged = false;
    std::vector<std::string>& sections = objectShader.sections;
    sections[0] = MAP_VERTEX_DECLARATIONS;
    sections[1] = MAP_VERTEX_LOCAL;
    sections[2] = MAP_VERTEX_WORLD;
    std::string fragment = MAP_FRAGMENT_DECLARATIONS;
    codePrefixLines = int(std::count(fragment.begin(), fragment.end(), '\n'));
    fragment += code;
    // The line breaks keep a final line comment in the user's code from swallowing the start of
    // the include.
    fragment += "\n\n";
    fragment += includeText(MAP_IO_INCLUDE);
    sections[3] = std::move(fragment);
    sections[4] = includeText(MAP_MAIN_INCLUDE);
    objectShader.requestRecompile();
    return true;
}

// The values go to the program in use, so it must be bound first: render does so through
// bindShaderInputs, and voxelizeToMesh by enabling its program.
bool SDFMapTool::setUniforms()
{
    const Rendering& rendering = Rendering::instance();
    Shader::setUniform(U_MAP_ROTATION,
                       vec4(rotationConstraint.x, rotationConstraint.y, rotationConstraint.z, rotationMultiplier));
    const Box box = boundingBox();
    Shader::setUniform(U_MAP_ITERATIONS, rendering.realSDFIterations());
    // Shadows march with twice the step, limited to 1: a step of 0.3 becomes 0.6, and 0.8 becomes
    // 1.
    const float correction =
        rendering.RenderStyle == Rendering::SHADOW ? std::min(2.0f * rendering.SDFStep, 1.0f) : rendering.SDFStep;
    Shader::setUniform(U_MAP_CORRECTION, correction);
    Shader::setUniform(U_MAP_OBB_CENTER, vec3(box.center()));
    // This receives the full size of the box along each axis, despite the uniform's name.
    Shader::setUniform(U_MAP_OBB_HALF_SIZE, vec3(box.size()));
    Shader::setUniform(U_MAP_SCALE, parameters.scale);
    return true;
}

Shader* SDFMapTool::selectShader(Element* carried, const TRenderState& pass)
{
    // Assembly comes before the base class's choice, so that the choice already sees the new
    // sections.
    if (ObjectShadersActive)
        assembleShaderCode();
    return Tool::selectShader(carried, pass);
}

void SDFMapTool::render(Element* carried, const TRenderState& pass, const mat34& A, const mat34& B,
                        const InstanceIds& ids)
{
    if (!carried)
        return;
    const TRenderState widened = passForMaterial(pass, material);
    const bool throughShader = ObjectShadersActive && objectShader.enabled;
    // When binding fails nothing has been drawn, and endRender is skipped as well.
    if (!bindShaderInputs(carried, widened))
        return;
    // The vertex section stretches the cube over the box by the uniforms, so only A and B are
    // passed as its matrix. Adding the box matrix here would apply the box twice.
    if (throughShader && hasObjectShader()) {
        setUniforms();
        carried->renderInstanced(widened, composeTransforms(A, B), ids, material, 0, float(localTime()),
                                 objectShader.instances);
    } else {
        // Without the object shader nothing applies the box uniforms, so the box goes into the
        // matrix ahead of A and B, and the plain cube shows the clip box.
        mat34 M = boundingBox().toMatrix();
        M *= A;
        M *= B;
        carried->render(widened, M, ids, material, 0, float(localTime()));
    }
    carried->endRender(widened, hasObjectShader());
}

Mesh* SDFMapTool::voxelizeToMesh()
{
    const Box box = boundingBox();
    const bool materials = mapCodeWritesMaterials(code);
    // The first argument holds the text of both stages, so the other two stay empty.
    Shared<Shader> program = ShaderManager::instance().buildProgram(voxelProgramText(materials), "", "");
    // User code that does not compile makes no mesh (its log tells why).
    if (!program || !program->enable())
        return nullptr;
    // The uniforms are handed over as a callback that uses this tool's present parameters, the
    // same ones that gave the box.
    Mesh* mesh = sliceFieldOnGpu(*program, box.min, box.max, voxelSize, materials, [this] { setUniforms(); });
    useProgram(0);
    return mesh;
}

std::string SDFMapTool::voxelProgramText(bool materials) const
{
    std::string text =
        "#define VERTEX_SHADER\n" + includeText(MAP_VOXEL_VERTEX_INCLUDE) + "\n" + MAP_VOXEL_FRAGMENT_HEADER;
    if (materials)
        text += MAP_VOXEL_MATERIAL_OUTPUTS;
    // The includes precede the user's code because GLSL needs a declaration before its use; the
    // voxelize include follows the code for the same reason.
    for (const std::string& include : objectShader.includes)
        text += includeText(include.c_str());
    text += code;
    text += "\n\n";
    text += includeText(MAP_VOXELIZE_INCLUDE);
    return text;
}

Tool* SDFMapTool::bakeChildren(bool asGroup, bool withChildren, Mesh*& outMesh)
{
    outMesh = nullptr;
    // The base class handles a bake that includes existing children; otherwise only this tool's
    // own field is baked.
    if (withChildren && !children.empty())
        return Tool::bakeChildren(asGroup, withChildren, outMesh);
    outMesh = voxelizeToMesh();
    Mesh* mesh = outMesh;
    // A mesh of data type 1 gets a default material; any other result, including no mesh, keeps
    // the tool's.
    const Material bakedMaterial = mesh && mesh->getDataType() == 1 ? Material() : material;
    // If voxelizing failed, a tool is still returned, with an empty element, and outMesh is null,
    // so callers must test outMesh.
    Tool* baked = new Tool(Shared<Element>(mesh), transform, pivot, bakedMaterial);
    copyAttributesTo(isSelected(), *baked, true);
    // Reset after the attributes are copied, so that the baked mesh is not drawn through the
    // distance code.
    baked->objectShader = ObjectShader();
    return baked;
}

} // namespace tav
