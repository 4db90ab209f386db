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

// The bytes of the targets a batch of layers may fill.
constexpr double BATCH_BYTES = 16.0 * 1024 * 1024;
constexpr double TILE_DISTANCE_BYTES = sizeof(float), TILE_MATERIAL_BYTES = 11 * sizeof(float);

// Layers drawn side by side, one tile each, into a target that holds a batch of them. One read-back
// then waits for the whole batch, which the renderer shades on all its threads: a layer alone
// covers too few of its tiles to keep them busy, and each read-back would wait for it.
struct SliceTiles {
    int width = 0, height = 0; // of a tile: the layer's
    int columns = 1, count = 1;

    // As many of `layers` as fit in maxWidth by maxHeight and the batch's bytes, at least one.
    SliceTiles(int width, int height, int layers, double sampleBytes, int maxWidth, int maxHeight)
        : width(width), height(height)
    {
        const double budget = std::floor(BATCH_BYTES / (double(width) * double(height) * sampleBytes));
        columns = std::max(1, maxWidth / width);
        const int rows = std::max(1, maxHeight / height);
        count = int(std::max(1.0, std::min({double(layers), double(columns) * double(rows), budget})));
        columns = std::min(columns, count);
    }
    int targetWidth() const { return columns * width; }
    int targetHeight() const { return (count + columns - 1) / columns * height; }
    // The target pixel of sample (0, 0) of tile t.
    int x(int t) const { return t % columns * width; }
    int y(int t) const { return t / columns * height; }
};

// Reads the rectangles of tile t of one attachment into the layer array of `components` floats a
// sample whose rows are the tile's width long.
void readRects(int attachment, GLenum format, int components, const SliceTiles& tiles, int t,
               const std::vector<SliceRect>& rects, float* layer)
{
    glReadBuffer(ATTACHMENTS[attachment]);
    glPixelStorei(GL_PACK_ROW_LENGTH, tiles.width);
    for (const SliceRect& r : rects)
        glReadPixels(tiles.x(t) + r.x0, tiles.y(t) + r.y0, r.x1 - r.x0, r.y1 - r.y0, format, GL_FLOAT,
                     layer + (size_t(r.y0) * size_t(tiles.width) + size_t(r.x0)) * size_t(components));
}

// Draws the rectangles of layer k into tile t, each scissored out of the full-screen quad; the
// program takes the tile's corner off the pixel position, exactly, as the pixel centres and
// the corner are whole numbers and halves.
void drawRects(int k, const SliceTiles& tiles, int t, const std::vector<SliceRect>& rects)
{
    Shader::setUniform("SDF_slice", float(k) + 0.5f);
    Shader::setUniform("iSliceTile", vec2(float(tiles.x(t)), float(tiles.y(t))));
    for (const SliceRect& r : rects) {
        glScissor(tiles.x(t) + r.x0, tiles.y(t) + r.y0, r.x1 - r.x0, r.y1 - r.y0);
        drawFullScreenQuad();
    }
}

// The field drawn at the centres of the active blocks, a batch of their layers at a time, and the
// blocks it leaves active; side by side within the target, or one layer a batch.
void classifyOnGpu(const SliceGrid& grid, const SliceTiles& tiles, bool sideBySide, float lipschitz,
                   SliceBlocks& blocks)
{
    const SliceGrid centres = blockCentreGrid(grid, blocks.size);
    const SliceTiles centreTiles(centres.width, centres.height, centres.depth, TILE_DISTANCE_BYTES,
                                 sideBySide ? tiles.targetWidth() : centres.width,
                                 sideBySide ? tiles.targetHeight() : centres.height);
    Shader::setUniform("iOffset", centres.origin);
    Shader::setUniform("iVoxelSize", centres.voxelSize);
    const size_t layer = size_t(centres.width) * size_t(centres.height);
    std::vector<float> distances(layer * size_t(centres.depth));
    std::vector<SliceRect> rects;
    for (int start = 0; start < centres.depth; start += centreTiles.count) {
        const int end = std::min(start + centreTiles.count, centres.depth);
        for (int k = start; k < end; ++k) {
            activeBlockRects(blocks, k, rects);
            drawRects(k, centreTiles, k - start, rects);
        }
        for (int k = start; k < end; ++k) {
            activeBlockRects(blocks, k, rects);
            readRects(0, GL_RED, 1, centreTiles, k - start, rects, distances.data() + layer * size_t(k));
        }
    }
    classifySliceBlocks(grid, distances.data(), lipschitz, blocks);
}

// The blocks the surface may cross: a coarse look at the whole field, then a fine one within the
// coarse blocks it leaves.
SliceBlocks activeBlocksOnGpu(const SliceGrid& grid, const SliceTiles& tiles, bool sideBySide, float lipschitz)
{
    SliceBlocks coarse = SliceBlocks::all(grid, SliceBlocks::COARSE_SIZE);
    classifyOnGpu(grid, tiles, sideBySide, lipschitz, coarse);
    SliceBlocks fine = refineSliceBlocks(grid, coarse, SliceBlocks::FINE_SIZE);
    classifyOnGpu(grid, tiles, sideBySide, lipschitz, fine);
    return fine;
}

// Copies the rectangles of a layer of `components` floats a sample, rows `width` long.
void copyRects(const float* from, float* to, int components, int width, const std::vector<SliceRect>& rects)
{
    for (const SliceRect& r : rects)
        for (int y = r.y0; y < r.y1; ++y) {
            const size_t start = (size_t(y) * size_t(width) + size_t(r.x0)) * size_t(components);
            std::copy_n(from + start, size_t(r.x1 - r.x0) * size_t(components), to + start);
        }
}

// The layers in batches of tiles: a batch is read back whole, and the next one is drawn and set
// going before the marcher works through the one read, so that the renderer's threads shade while
// the marcher runs.
class LayerBatches {
public:
    LayerBatches(const SliceGrid& grid, const SliceBlocks& blocks, const SliceTiles& tiles, bool materials)
        : grid(grid), blocks(blocks), tiles(tiles), materials(materials), rects(size_t(tiles.count)),
          layer(size_t(grid.width) * size_t(grid.height))
    {
        const size_t samples = layer * size_t(tiles.count);
        distance.resize(samples);
        if (!materials)
            return;
        colour.resize(4 * samples);
        light.resize(4 * samples);
        roughMetal.resize(2 * samples);
    }

    // The given rectangles of layer k, from the batch that holds it.
    void fill(int k, FieldLayer& to, const std::vector<SliceRect>& needed)
    {
        if (k >= heldEnd) {
            if (k >= drawnEnd)
                draw(k);
            read();
            if (drawnEnd < grid.depth)
                draw(drawnEnd);
        }
        const size_t t = size_t(k - heldStart);
        copyRects(distance.data() + layer * t, to.distance, 1, grid.width, needed);
        if (!materials)
            return;
        copyRects(colour.data() + 4 * layer * t, &to.colour->x, 4, grid.width, needed);
        copyRects(light.data() + 4 * layer * t, &to.light->x, 4, grid.width, needed);
        copyRects(roughMetal.data() + 2 * layer * t, &to.roughMetal->x, 2, grid.width, needed);
    }

private:
    // Draws the batch of layers from `start` and hands it to the renderer without waiting.
    void draw(int start)
    {
        drawnStart = start;
        drawnEnd = std::min(start + tiles.count, grid.depth);
        for (int k = drawnStart; k < drawnEnd; ++k) {
            std::vector<SliceRect>& layerRects = rects[size_t(k - drawnStart)];
            sliceLayerRects(grid, blocks, k, layerRects);
            drawRects(k, tiles, k - drawnStart, layerRects);
        }
        glFlush();
    }
    // Reads the drawn batch back, waiting for it.
    void read()
    {
        heldStart = drawnStart;
        heldEnd = drawnEnd;
        for (int t = 0; t < heldEnd - heldStart; ++t) {
            const std::vector<SliceRect>& layerRects = rects[size_t(t)];
            readRects(0, GL_RED, 1, tiles, t, layerRects, distance.data() + layer * size_t(t));
            if (!materials)
                continue;
            readRects(1, GL_RGBA, 4, tiles, t, layerRects, colour.data() + 4 * layer * size_t(t));
            readRects(2, GL_RGBA, 4, tiles, t, layerRects, light.data() + 4 * layer * size_t(t));
            readRects(3, GL_RG, 2, tiles, t, layerRects, roughMetal.data() + 2 * layer * size_t(t));
        }
    }

    const SliceGrid& grid;
    const SliceBlocks& blocks;
    const SliceTiles& tiles;
    const bool materials;
    // Per tile, the rectangles its layer was drawn with.
    std::vector<std::vector<SliceRect>> rects;
    const size_t layer;
    std::vector<float> distance, colour, light, roughMetal;
    int drawnStart = 0, drawnEnd = 0, heldStart = 0, heldEnd = 0;
};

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
    const int maxTarget = maxSliceTarget();
    SliceGrid grid;
    if (!planSliceGrid(min, max, voxelSize, materials, maxTarget, grid)) {
        reportVoxelSizeTooSmall();
        return nullptr;
    }
    TAV_ASSERT(program.enable());
    // A program that does not take the tile's corner off gets one layer a batch.
    const bool sideBySide = Shader::location("iSliceTile") >= 0;
    const SliceTiles tiles(grid.width, grid.height, grid.depth, materials ? TILE_MATERIAL_BYTES : TILE_DISTANCE_BYTES,
                           sideBySide ? maxTarget : grid.width, sideBySide ? maxTarget : grid.height);
    FBO fbo(FBO::dsNone, tiles.targetWidth(), tiles.targetHeight());
    fbo.addColourTarget(DISTANCE_TARGET);
    if (materials) {
        fbo.addColourTarget(COLOUR_TARGET);
        fbo.addColourTarget(COLOUR_TARGET);
        fbo.addColourTarget(ROUGH_METAL_TARGET);
    }
    TAV_ASSERT(fbo.enable());
    setParameters();
    glViewport(0, 0, tiles.targetWidth(), tiles.targetHeight());
    glDrawBuffers(materials ? 4 : 1, ATTACHMENTS);
    OpenGLManager& gl = OpenGLManager::instance();
    gl.setEnabled(GL_SCISSOR_TEST, true);

    const SliceBlocks blocks = lipschitz > 0.0f ? activeBlocksOnGpu(grid, tiles, sideBySide, lipschitz)
                                                : SliceBlocks::all(grid, SliceBlocks::COARSE_SIZE);
    Shader::setUniform("iOffset", grid.origin);
    Shader::setUniform("iVoxelSize", grid.voxelSize);
    LayerBatches batches(grid, blocks, tiles, materials);
    Mesh* mesh =
        meshFieldSlices(grid, materials, blocks, [&](int k, FieldLayer& layer, const std::vector<SliceRect>& rects) {
            batches.fill(k, layer, rects);
        });
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    gl.setEnabled(GL_SCISSOR_TEST, false);
    useProgram(0);
    FBO::unbind(2);
    return mesh;
}

} // namespace tav
