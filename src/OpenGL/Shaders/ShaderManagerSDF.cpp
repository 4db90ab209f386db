// The signed-distance-field programs of the catalogue: loaded on demand from the generated texts,
// their capacity token replaced by the size each one holds, the drawing ones compiled at once.

#include "OpenGL/Shaders/ShaderManager.h"

#include "Assert.h"
#include "Communicate.h"

#include <QOpenGLContext>

#include <string>

namespace tav {

int gMaxSDFs = 64;

namespace {

const char* const GENERATED_SDF_FOLDER = ":/shaders/Include/Generated/";
// The token of the generated texts that stands for the number of SDFs a program holds.
const std::string CAPACITY_TOKEN = "MAX_SDFS";
const char* const COMPILING_MESSAGE = "Compiling SDF shaders";

// What the token becomes: nothing for one primitive, the uniform arrays' fixed size, or the
// uniform block's size for this GPU.
enum class SDFCapacity { SinglePrimitive, UniformArrays, UniformBlock };

int capacityValue(SDFCapacity capacity)
{
    switch (capacity) {
    case SDFCapacity::SinglePrimitive: return 0;
    case SDFCapacity::UniformArrays: return 32;
    case SDFCapacity::UniformBlock: return gMaxSDFs;
    }
    return 0;
}

struct SDFProgramRow {
    Shader* ShaderManager::*member;
    const char* file;
    SDFCapacity capacity;
    // The drawing programs compile as they load and stop the program with this text when they do
    // not; null for the voxel programs, which compile when first enabled.
    const char* compileCheck;
};

// The SDF objects pick a program of each block of eight (rows 3 to 10, rows 11 to 18) by its
// position PBR + 2 Ops + 4 UBO: the order is part of the table.
// clang-format off
const SDFProgramRow sdfPrograms[] = {
    {&ShaderManager::ShaderSimpleSDF, "sdf_primitive.glsl", SDFCapacity::SinglePrimitive, "ShaderSimpleSDF->compile()"},
    {&ShaderManager::ShaderSimpleSDFIds, "sdf_primitive_ids.glsl", SDFCapacity::SinglePrimitive, "ShaderSimpleSDFIds->compile()"},
    {&ShaderManager::ShaderSDF_Uniforms, "sdfs_uniforms.glsl", SDFCapacity::UniformArrays, "ShaderSDF_Uniforms->compile()"},
    {&ShaderManager::ShaderSDF_PBR_Uniforms, "sdfs_pbr_uniforms.glsl", SDFCapacity::UniformArrays, "ShaderSDF_PBR_Uniforms->compile()"},
    {&ShaderManager::ShaderSDF_Uniforms_Ops, "sdfs_uniforms_ops.glsl", SDFCapacity::UniformArrays, "ShaderSDF_Uniforms_Ops->compile()"},
    {&ShaderManager::ShaderSDF_PBR_Uniforms_Ops, "sdfs_pbr_uniforms_ops.glsl", SDFCapacity::UniformArrays, "ShaderSDF_PBR_Uniforms_Ops->compile()"},
    {&ShaderManager::ShaderSDF_UBO, "sdfs_ubo.glsl", SDFCapacity::UniformBlock, "ShaderSDF_UBO->compile()"},
    {&ShaderManager::ShaderSDF_PBR_UBO, "sdfs_pbr_ubo.glsl", SDFCapacity::UniformBlock, "ShaderSDF_PBR_UBO->compile()"},
    {&ShaderManager::ShaderSDF_UBO_Ops, "sdfs_ubo_ops.glsl", SDFCapacity::UniformBlock, "ShaderSDF_UBO_Ops->compile()"},
    {&ShaderManager::ShaderSDF_PBR_UBO_Ops, "sdfs_pbr_ubo_ops.glsl", SDFCapacity::UniformBlock, "ShaderSDF_PBR_UBO_Ops->compile()"},
    {&ShaderManager::ShaderSDF_Voxel_Uniforms, "sdfs_voxel_uniforms.glsl", SDFCapacity::UniformArrays, nullptr},
    {&ShaderManager::ShaderSDF_Voxel_PBR_Uniforms, "sdfs_voxel_pbr_uniforms.glsl", SDFCapacity::UniformArrays, nullptr},
    {&ShaderManager::ShaderSDF_Voxel_Uniforms_Ops, "sdfs_voxel_uniforms_ops.glsl", SDFCapacity::UniformArrays, nullptr},
    {&ShaderManager::ShaderSDF_Voxel_PBR_Uniforms_Ops, "sdfs_voxel_pbr_uniforms_ops.glsl", SDFCapacity::UniformArrays, nullptr},
    {&ShaderManager::ShaderSDF_Voxel_UBO, "sdfs_voxel_ubo.glsl", SDFCapacity::UniformBlock, nullptr},
    {&ShaderManager::ShaderSDF_Voxel_PBR_UBO, "sdfs_voxel_pbr_ubo.glsl", SDFCapacity::UniformBlock, nullptr},
    {&ShaderManager::ShaderSDF_Voxel_UBO_Ops, "sdfs_voxel_ubo_ops.glsl", SDFCapacity::UniformBlock, nullptr},
    {&ShaderManager::ShaderSDF_Voxel_PBR_UBO_Ops, "sdfs_voxel_pbr_ubo_ops.glsl", SDFCapacity::UniformBlock, nullptr},
};
// clang-format on

} // namespace

bool ShaderManager::compileSDFShaders()
{
    // Asked outside a frame (the scene's bounds rebuild the instance lists, which choose programs),
    // there may be no context to build in: the programs wait for a frame that has one.
    if (SDFState < 3 && !QOpenGLContext::currentContext())
        return false;
    switch (SDFState) {
    case 0:
        // Shown two frames before the frame that blocks on the compile.
        Communicate::instance().setMessage(COMPILING_MESSAGE);
        SDFState = 1;
        return false;
    case 1: SDFState = 2; return false;
    case 2:
        SDFState = 3;
        loadSDFPrograms(GENERATED_SDF_FOLDER);
        Communicate::instance().setMessage(std::string());
        return true;
    default: return true;
    }
}

void ShaderManager::loadSDFPrograms(const std::string& folder)
{
    for (const SDFProgramRow& row : sdfPrograms) {
        if (this->*row.member)
            continue;
        const std::string path = folder + row.file;
        // Replaced before the program is looked up, so that texts equal but for their capacity
        // stay programs of their own.
        Shared<Shader> program =
            programFromFileReplacing(path, CAPACITY_TOKEN, std::to_string(capacityValue(row.capacity)));
        // The texts are built-in resources: one that does not read is a broken build.
        if (!program)
            assertionFailed(("programFromFile(\"" + path + "\")").c_str(), __FILE__, __LINE__);
        this->*row.member = program.object;
        if (row.compileCheck && !program->compile())
            assertionFailed(row.compileCheck, __FILE__, __LINE__);
    }
}

Shader* ShaderManager::sdfGroupProgram(bool voxel, bool pbr, bool ops, bool block) const
{
    // Rows 3 to 10 are the drawing programs, rows 11 to 18 the voxel ones.
    const size_t row = 2 + (voxel ? 8 : 0) + size_t(pbr) + 2 * size_t(ops) + 4 * size_t(block);
    return this->*sdfPrograms[row].member;
}

void ShaderManager::forgetSDFPrograms()
{
    for (const SDFProgramRow& row : sdfPrograms)
        this->*row.member = nullptr;
    SDFState = 0;
}

} // namespace tav
