#include "OpenGL/Voxel/GpuFieldSlices.h"

#include "Assert.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Voxel/FieldSlices.h"
#include "OpenGL/Voxel/VoxelLimits.h"

#include <algorithm>

namespace tav {

namespace {

constexpr ColourTargetFormat DISTANCE_TARGET = {GL_R32F, GL_RED, GL_FLOAT, GL_LINEAR};
constexpr ColourTargetFormat COLOUR_TARGET = {GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_LINEAR};
constexpr ColourTargetFormat ROUGH_METAL_TARGET = {GL_RG32F, GL_RG, GL_FLOAT, GL_LINEAR};

const GLenum ATTACHMENTS[4] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3};

void readAttachment(int attachment, int width, int height, GLenum format, void* pixels)
{
    glReadBuffer(ATTACHMENTS[attachment]);
    glReadPixels(0, 0, width, height, format, GL_FLOAT, pixels);
}

} // namespace

int maxSliceTarget()
{
    GLint maxTexture = 0, maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    return std::min({maxTexture, maxViewport[0], maxViewport[1]});
}

Mesh* sliceFieldOnGpu(Shader& program, const dvec3& min, const dvec3& max, double voxelSize, bool materials,
                      const std::function<void()>& setParameters)
{
    SliceGrid grid;
    if (!planSliceGrid(min, max, voxelSize, materials, maxSliceTarget(), grid)) {
        reportVoxelSizeTooSmall();
        return nullptr;
    }
    FBO fbo(FBO::dsNone, grid.width, grid.height);
    fbo.addColourTarget(DISTANCE_TARGET);
    if (materials) {
        fbo.addColourTarget(COLOUR_TARGET);
        fbo.addColourTarget(COLOUR_TARGET);
        fbo.addColourTarget(ROUGH_METAL_TARGET);
    }
    TAV_ASSERT(fbo.enable());
    TAV_ASSERT(program.enable());
    setParameters();
    Shader::setUniform("iOffset", grid.origin);
    Shader::setUniform("iVoxelSize", grid.voxelSize);
    glViewport(0, 0, grid.width, grid.height);
    glDrawBuffers(materials ? 4 : 1, ATTACHMENTS);

    Mesh* mesh = meshFieldSlices(grid, materials, [&](int k, FieldLayer& layer) {
        Shader::setUniform("SDF_slice", float(k) + 0.5f);
        drawFullScreenQuad();
        readAttachment(0, grid.width, grid.height, GL_RED, layer.distance);
        if (!materials)
            return;
        readAttachment(1, grid.width, grid.height, GL_RGBA, layer.colour);
        readAttachment(2, grid.width, grid.height, GL_RGBA, layer.light);
        readAttachment(3, grid.width, grid.height, GL_RG, layer.roughMetal);
    });
    useProgram(0);
    FBO::unbind(2);
    return mesh;
}

} // namespace tav
