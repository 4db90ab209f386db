#include "OpenGL/Voxel/GpuFieldSlices.h"

#include "Assert.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/OpenGLManager.h"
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

// The rectangles of a batch of layers, each as two triangles at the target pixels of its tile, in
// one array buffer: a layer takes one draw however many rectangles it has (a draw apiece would cost
// the renderer more than the shading of a sparse layer). `viewport` is the target's whole size,
// which the tiles may not fill.
class SliceRectDraws {
public:
    SliceRectDraws(const SliceTiles& tiles, const SliceTiles& viewport)
        : tiles(tiles), viewport(float(viewport.targetWidth()), float(viewport.targetHeight()))
    {
        glGenVertexArrays(1, &vertexArray);
        OpenGLManager::instance().bindVertexArray(vertexArray);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    ~SliceRectDraws()
    {
        OpenGLManager::instance().deleteVertexArray(vertexArray);
        glDeleteBuffers(1, &buffer);
    }
    SliceRectDraws(const SliceRectDraws&) = delete;
    SliceRectDraws& operator=(const SliceRectDraws&) = delete;

    // Adds layer k's rectangles in tile t.
    void add(int k, int t, const std::vector<SliceRect>& rects)
    {
        layers.push_back({k, t, int(corners.size())});
        const vec2 tile(float(tiles.x(t)), float(tiles.y(t)));
        for (const SliceRect& r : rects) {
            const vec2 low = tile + vec2(float(r.x0), float(r.y0)), high = tile + vec2(float(r.x1), float(r.y1));
            corners.insert(corners.end(), {low, vec2(high.x, low.y), high, low, high, vec2(low.x, high.y)});
        }
    }
    // Draws the layers added since the last draw, each with "SDF_slice" = k + 0.5 and "iSliceTile"
    // its tile's corner.
    void draw()
    {
        OpenGLManager& gl = OpenGLManager::instance();
        gl.disable(GL_CULL_FACE);
        gl.bindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners.size() * sizeof(vec2)), corners.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        Shader::setUniform("iSliceTarget", viewport);
        for (size_t i = 0; i < layers.size(); ++i) {
            const int end = i + 1 < layers.size() ? layers[i + 1].first : int(corners.size());
            if (end == layers[i].first)
                continue;
            Shader::setUniform("SDF_slice", float(layers[i].k) + 0.5f);
            Shader::setUniform("iSliceTile", vec2(float(tiles.x(layers[i].t)), float(tiles.y(layers[i].t))));
            glDrawArrays(GL_TRIANGLES, layers[i].first, end - layers[i].first);
        }
        layers.clear();
        corners.clear();
    }

private:
    struct Layer {
        int k, t, first;
    };
    const SliceTiles& tiles;
    const vec2 viewport;
    GLuint vertexArray = 0, buffer = 0;
    std::vector<Layer> layers;
    std::vector<vec2> corners;
};

// Reads the first `count` tiles of one attachment whole, `components` floats a sample: one read a
// batch, however many rectangles its layers have.
void readTiles(int attachment, GLenum format, int components, const SliceTiles& tiles, int count,
               std::vector<float>& pixels)
{
    const int rows = (count + tiles.columns - 1) / tiles.columns * tiles.height;
    pixels.resize(size_t(tiles.targetWidth()) * size_t(rows) * size_t(components));
    glReadBuffer(ATTACHMENTS[attachment]);
    glReadPixels(0, 0, tiles.targetWidth(), rows, format, GL_FLOAT, pixels.data());
}

// Copies the rectangles of tile t of read-back tiles into a layer array whose rows are the tile's
// width long, `components` floats a sample.
void copyTileRects(const std::vector<float>& pixels, const SliceTiles& tiles, int t, int components,
                   const std::vector<SliceRect>& rects, float* layer)
{
    const size_t targetRow = size_t(tiles.targetWidth()), n = size_t(components);
    for (const SliceRect& r : rects)
        for (int y = r.y0; y < r.y1; ++y)
            std::copy_n(pixels.data() + (size_t(tiles.y(t) + y) * targetRow + size_t(tiles.x(t) + r.x0)) * n,
                        size_t(r.x1 - r.x0) * n, layer + (size_t(y) * size_t(tiles.width) + size_t(r.x0)) * n);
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
    std::vector<float> distances(layer * size_t(centres.depth)), pixels;
    // Per tile of the batch, the rectangles its layer was drawn with.
    std::vector<std::vector<SliceRect>> rects(size_t(centreTiles.count));
    SliceRectDraws draws(centreTiles, tiles);
    for (int start = 0; start < centres.depth; start += centreTiles.count) {
        const int end = std::min(start + centreTiles.count, centres.depth);
        for (int k = start; k < end; ++k) {
            activeBlockRects(blocks, k, rects[size_t(k - start)]);
            draws.add(k, k - start, rects[size_t(k - start)]);
        }
        draws.draw();
        readTiles(0, GL_RED, 1, centreTiles, end - start, pixels);
        for (int k = start; k < end; ++k)
            copyTileRects(pixels, centreTiles, k - start, 1, rects[size_t(k - start)],
                          distances.data() + layer * size_t(k));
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

// The layers in batches of tiles: a batch is read back whole, and the next one is drawn and set
// going before the marcher works through the one read, so that the renderer's threads shade while
// the marcher runs.
class LayerBatches {
public:
    LayerBatches(const SliceGrid& grid, const SliceBlocks& blocks, const SliceTiles& tiles, bool materials)
        : grid(grid), blocks(blocks), tiles(tiles), materials(materials), draws(tiles, tiles)
    {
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
        const int t = k - heldStart;
        copyTileRects(distance, tiles, t, 1, needed, to.distance);
        if (!materials)
            return;
        copyTileRects(colour, tiles, t, 4, needed, &to.colour->x);
        copyTileRects(light, tiles, t, 4, needed, &to.light->x);
        copyTileRects(roughMetal, tiles, t, 2, needed, &to.roughMetal->x);
    }

private:
    // Draws the batch of layers from `start` and hands it to the renderer without waiting.
    void draw(int start)
    {
        drawnStart = start;
        drawnEnd = std::min(start + tiles.count, grid.depth);
        for (int k = drawnStart; k < drawnEnd; ++k) {
            sliceLayerRects(grid, blocks, k, layerRects);
            draws.add(k, k - drawnStart, layerRects);
        }
        draws.draw();
        glFlush();
    }
    // Reads the drawn batch back, waiting for it.
    void read()
    {
        heldStart = drawnStart;
        heldEnd = drawnEnd;
        const int count = heldEnd - heldStart;
        readTiles(0, GL_RED, 1, tiles, count, distance);
        if (!materials)
            return;
        readTiles(1, GL_RGBA, 4, tiles, count, colour);
        readTiles(2, GL_RGBA, 4, tiles, count, light);
        readTiles(3, GL_RG, 2, tiles, count, roughMetal);
    }

    const SliceGrid& grid;
    const SliceBlocks& blocks;
    const SliceTiles& tiles;
    const bool materials;
    std::vector<SliceRect> layerRects;
    SliceRectDraws draws;
    // The read-back tiles of the batch held, per attachment.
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

    const SliceBlocks blocks = lipschitz > 0.0f ? activeBlocksOnGpu(grid, tiles, sideBySide, lipschitz)
                                                : SliceBlocks::all(grid, SliceBlocks::COARSE_SIZE);
    Shader::setUniform("iOffset", grid.origin);
    Shader::setUniform("iVoxelSize", grid.voxelSize);
    LayerBatches batches(grid, blocks, tiles, materials);
    Mesh* mesh =
        meshFieldSlices(grid, materials, blocks, [&](int k, FieldLayer& layer, const std::vector<SliceRect>& rects) {
            batches.fill(k, layer, rects);
        });
    // A whole-layer draw of the program, with no rectangles, stays the full-screen strip.
    Shader::setUniform("iSliceTarget", vec2(0.0f));
    useProgram(0);
    FBO::unbind(2);
    return mesh;
}

} // namespace tav
