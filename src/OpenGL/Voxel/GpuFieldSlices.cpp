#include "OpenGL/Voxel/GpuFieldSlices.h"

#include "Assert.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Voxel/FieldSlices.h"
#include "OpenGL/Voxel/VoxelLimits.h"

#include <algorithm>
#include <vector>

namespace tav {

namespace {

constexpr ColourTargetFormat DISTANCE_TARGET = {GL_R32F, GL_RED, GL_FLOAT, GL_LINEAR};
constexpr ColourTargetFormat COLOUR_TARGET = {GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_LINEAR};
constexpr ColourTargetFormat ROUGH_METAL_TARGET = {GL_RG32F, GL_RG, GL_FLOAT, GL_LINEAR};

const GLenum ATTACHMENTS[4] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3};

// Reads the rectangles of one attachment into the layer array of `components` floats a sample
// whose rows are the grid's width long.
void readRects(int attachment, GLenum format, int components, int width, const std::vector<SliceRect>& rects,
               float* layer)
{
    glReadBuffer(ATTACHMENTS[attachment]);
    glPixelStorei(GL_PACK_ROW_LENGTH, width);
    for (const SliceRect& r : rects)
        glReadPixels(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, format, GL_FLOAT,
                     layer + (size_t(r.y0) * size_t(width) + size_t(r.x0)) * size_t(components));
}

// Draws the rectangles of layer k, each scissored out of the full-screen quad.
void drawRects(int k, const std::vector<SliceRect>& rects)
{
    Shader::setUniform("SDF_slice", float(k) + 0.5f);
    for (const SliceRect& r : rects) {
        glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        drawFullScreenQuad();
    }
}

// The field drawn at the centres of the active blocks, one layer of them at a time, and the blocks
// it leaves active.
void classifyOnGpu(const SliceGrid& grid, float lipschitz, SliceBlocks& blocks)
{
    const SliceGrid centres = blockCentreGrid(grid, blocks.size);
    Shader::setUniform("iOffset", centres.origin);
    Shader::setUniform("iVoxelSize", centres.voxelSize);
    const size_t layer = size_t(centres.width) * size_t(centres.height);
    std::vector<float> distances(layer * size_t(centres.depth));
    std::vector<SliceRect> rects;
    for (int k = 0; k < centres.depth; ++k) {
        activeBlockRects(blocks, k, rects);
        drawRects(k, rects);
        readRects(0, GL_RED, 1, centres.width, rects, distances.data() + layer * size_t(k));
    }
    classifySliceBlocks(grid, distances.data(), lipschitz, blocks);
}

// The blocks the surface may cross: a coarse look at the whole field, then a fine one within the
// coarse blocks it leaves.
SliceBlocks activeBlocksOnGpu(const SliceGrid& grid, float lipschitz)
{
    SliceBlocks coarse = SliceBlocks::all(grid, SliceBlocks::COARSE_SIZE);
    classifyOnGpu(grid, lipschitz, coarse);
    SliceBlocks fine = refineSliceBlocks(grid, coarse, SliceBlocks::FINE_SIZE);
    classifyOnGpu(grid, lipschitz, fine);
    return fine;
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
                      const std::function<void()>& setParameters, float lipschitz)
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
    glViewport(0, 0, grid.width, grid.height);
    glDrawBuffers(materials ? 4 : 1, ATTACHMENTS);
    OpenGLManager& gl = OpenGLManager::instance();
    gl.setEnabled(GL_SCISSOR_TEST, true);

    const SliceBlocks blocks =
        lipschitz > 0.0f ? activeBlocksOnGpu(grid, lipschitz) : SliceBlocks::all(grid, SliceBlocks::COARSE_SIZE);
    Shader::setUniform("iOffset", grid.origin);
    Shader::setUniform("iVoxelSize", grid.voxelSize);
    Mesh* mesh =
        meshFieldSlices(grid, materials, blocks, [&](int k, FieldLayer& layer, const std::vector<SliceRect>& rects) {
            drawRects(k, rects);
            readRects(0, GL_RED, 1, grid.width, rects, layer.distance);
            if (!materials)
                return;
            readRects(1, GL_RGBA, 4, grid.width, rects, &layer.colour->x);
            readRects(2, GL_RGBA, 4, grid.width, rects, &layer.light->x);
            readRects(3, GL_RG, 2, grid.width, rects, &layer.roughMetal->x);
        });
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    gl.setEnabled(GL_SCISSOR_TEST, false);
    useProgram(0);
    FBO::unbind(2);
    return mesh;
}

} // namespace tav
