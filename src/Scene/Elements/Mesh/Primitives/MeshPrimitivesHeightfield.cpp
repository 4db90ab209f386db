// The closed solid of a captured depth image, in the order it is built: the depth range, the
// clean-up of the foreground silhouette, the relief grid over the pixels, and its extrusion into a
// solid with a flat back and side walls.

#include "Communicate.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tav {

namespace {

// A captured pixel that nothing was drawn on; reading one switches the mask on.
constexpr float CLEARED_DEPTH = 1.0f;
// The back lies behind the farthest foreground point by this part of the depth range.
constexpr float BACK_MARGIN = 0.1f;

// ---- depth range ----------------------------------------------------------------------------------

struct DepthRange {
    float hi = 0.0f;  // the background depth: pixels below it are foreground
    float lo = 1.0f;  // the nearest depth
    float far = 0.0f; // the farthest foreground depth
    bool mask = false;
};

// While the mask is off only a cleared pixel counts toward hi (and switches the mask on). Every
// value that is not the maximum is a foreground depth, and so is a maximum that a later value
// overtakes: without that, foreground read in rising order before the background would leave far
// short of it and put the back in front of the relief.
DepthRange scanDepthRange(const float* depth, size_t count, bool mask)
{
    DepthRange range;
    range.mask = mask;
    for (size_t i = 0; i < count; ++i) {
        const float value = depth[i];
        range.lo = std::min(range.lo, value);
        if (value == CLEARED_DEPTH)
            range.mask = true;
        if (range.mask && value > range.hi) {
            range.far = std::max(range.far, range.hi);
            range.hi = value;
        }
        if (value != range.hi)
            range.far = std::max(range.far, value);
    }
    return range;
}

// ---- silhouette clean-up ------------------------------------------------------------------------

// The eight neighbours in pattern order: the first is bit 7 of a pattern, the last bit 0.
constexpr std::array<int, 8> NEIGHBOUR_DX = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr std::array<int, 8> NEIGHBOUR_DY = {-1, -1, -1, 0, 1, 1, 1, 0};

// Foreground pixels in these neighbourhoods are too thin to carry a surface: 0xEE is a pixel with
// foreground above and below and background left and right.
constexpr uint8_t THIN_SPOT_PATTERNS[] = {0xEE, 0xBB, 0xCC, 0x66, 0x33, 0x99, 0xC6, 0xB1, 0x6C,
                                          0x1B, 0xCE, 0xB3, 0xEC, 0x3B, 0x6E, 0x9B, 0xE6, 0xB9};

const std::array<bool, 256>& thinSpotTable()
{
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> thin{};
        for (uint8_t pattern : THIN_SPOT_PATTERNS)
            thin[pattern] = true;
        return thin;
    }();
    return table;
}

// The image's foreground, cleaned in place: a pixel is foreground while its value is below hi,
// and a pixel taken out of it is set to hi.
class Silhouette {
public:
    Silhouette(float* depth, int width, int height, float hi) : depth(depth), width(width), height(height), hi(hi) {}

    bool foreground(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && depth[pixel(x, y)] < hi;
    }

    // Full passes, rows outer and columns inner, until one changes nothing. A pixel can change only
    // when a neighbour has changed since it was last looked at (a removed pixel never comes back),
    // so a pass skips the rows no change has touched: what it visits, it visits in full-pass order.
    void removeThinSpots()
    {
        const std::array<bool, 256>& thin = thinSpotTable();
        std::vector<uint8_t> touched(size_t(height), 1);
        for (bool changed = true; changed;) {
            changed = false;
            for (int y = 0; y < height; ++y) {
                if (!touched[size_t(y)])
                    continue;
                touched[size_t(y)] = 0;
                for (int x = 0; x < width; ++x) {
                    if (!foreground(x, y) || !thin[pattern(x, y)])
                        continue;
                    depth[pixel(x, y)] = hi;
                    changed = true;
                    for (int row = std::max(0, y - 1); row <= std::min(height - 1, y + 1); ++row)
                        touched[size_t(row)] = 1;
                }
            }
        }
    }

    // One pass in place: a foreground pixel whose neighbours are all background goes, a background
    // pixel whose neighbours are all foreground takes their mean. A pixel without neighbours (a
    // one-pixel image) stays as it is.
    void removeSpecksAndFillPinholes()
    {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool isForeground = foreground(x, y);
                int inside = 0, differing = 0;
                float sum = 0.0f;
                for (size_t k = 0; k < 8; ++k) {
                    const int nx = x + NEIGHBOUR_DX[k], ny = y + NEIGHBOUR_DY[k];
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    ++inside;
                    differing += foreground(nx, ny) != isForeground ? 1 : 0;
                    sum += depth[pixel(nx, ny)];
                }
                if (inside > 0 && differing == inside)
                    depth[pixel(x, y)] = isForeground ? hi : sum / float(inside);
            }
        }
    }

private:
    size_t pixel(int x, int y) const { return size_t(x) + size_t(width) * size_t(y); }

    uint8_t pattern(int x, int y) const
    {
        unsigned bits = 0;
        for (size_t k = 0; k < 8; ++k)
            bits = (bits << 1) | (foreground(x + NEIGHBOUR_DX[k], y + NEIGHBOUR_DY[k]) ? 1u : 0u);
        return uint8_t(bits);
    }

    float* depth;
    int width, height;
    float hi;
};

// ---- relief grid ----------------------------------------------------------------------------------

// One vertex per pixel, rows outer; with the mask only the foreground ones. Answers the vertex of
// every pixel, -1 for a pixel without one.
std::vector<int> addReliefVertices(Mesh& mesh, const float* depth, int width, int height, float depthScale,
                                   const Silhouette* mask)
{
    std::vector<int> vertexOfPixel(size_t(width) * size_t(height), -1);
    size_t pixel = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, ++pixel)
            if (!mask || mask->foreground(x, y))
                vertexOfPixel[pixel] = mesh.addVertex(vec3(float(x), float(y), depth[pixel] * depthScale));
    return vertexOfPixel;
}

// A quad per cell whose four corners have vertices; a cell missing one corner becomes the triangle
// of the other three in the same order, a cell missing more gives nothing.
void addReliefFaces(Mesh& mesh, const std::vector<int>& vertexOfPixel, int width, int height)
{
    for (int y = 0; y + 1 < height; ++y) {
        for (int x = 0; x + 1 < width; ++x) {
            const size_t E = size_t(y) * size_t(width) + size_t(x);
            const size_t corners[4] = {E, E + 1, E + size_t(width) + 1, E + size_t(width)};
            int face[4];
            int present = 0;
            for (size_t corner : corners)
                if (vertexOfPixel[corner] >= 0)
                    face[present++] = vertexOfPixel[corner];
            if (present >= 3)
                mesh.addFace(CornerSpan(face, size_t(present)));
        }
    }
}

// ---- extrusion ------------------------------------------------------------------------------------

size_t borderHalfEdgeCount(const Mesh& mesh)
{
    size_t count = 0;
    for (const MeshEdge& e : mesh.edges)
        count += e.active() && e.border() ? 1 : 0;
    return count;
}

// Whether the solid over a front of these counts, rim half-edges among them, fits the records'
// index fields: the front twice, and one quad per rim half-edge.
bool solidFits(size_t vertices, size_t halfEdges, size_t faces, size_t rim)
{
    return fitsRecordIndex(2 * vertices) && fitsRecordIndex(2 * halfEdges + 4 * rim)
        && fitsRecordIndex(2 * faces + rim);
}

// The finished front relief becomes a solid: a copy of it, turned round, at the back depth, and a
// wall quad on every rim half-edge a -> b, [b, a, a', b'] with a' and b' the copies. The copy's rim
// is sharp; the front's half-edges carry no sharp mark (the adders set none). The vertex flags of
// both rims follow from the fans when the solid is finished.
void extrudeToSolid(Mesh& mesh, float backZ)
{
    const size_t V = mesh.verts.size(), E = mesh.edges.size();
    mesh.append(&mesh, mat34());
    for (size_t i = V; i < 2 * V; ++i)
        mesh.verts[i].pos.z = backZ;
    for (size_t k = E; k < 2 * E; ++k) {
        MeshEdge& e = mesh.edges[k];
        e.setSharp(e.border());
        std::swap(e.v0, e.v1);
        std::swap(e.e0, e.e1);
    }
    const int copy = int(V);
    for (size_t k = 0; k < E; ++k) {
        const MeshEdge& e = mesh.edges[k];
        if (e.active() && e.border())
            mesh.addFace({e.v1, e.v0, e.v0 + copy, e.v1 + copy});
    }
}

void reportTooLarge() { Communicate::instance().log("The depth image is too large for a mesh.", Communicate::Warning); }

} // namespace

Mesh* makeHeightfieldMesh(float* depth, int width, int height, float depthScale, bool maskBackground)
{
    if (!depth || width < 1 || height < 1)
        return nullptr;
    const size_t pixels = size_t(width) * size_t(height);
    const size_t cells = size_t(width - 1) * size_t(height - 1);
    const size_t imageRim = cells > 0 ? 2 * size_t(width - 1) + 2 * size_t(height - 1) : 0;
    const DepthRange range = scanDepthRange(depth, pixels, maskBackground);
    // The full grid is the largest front an image can give, and without the mask the front; the
    // rim of a masked front is counted once it is built.
    if (!fitsRecordIndex(pixels) || !fitsRecordIndex(4 * cells)
        || (!range.mask && !solidFits(pixels, 4 * cells, cells, imageRim))) {
        reportTooLarge();
        return nullptr;
    }

    Silhouette silhouette(depth, width, height, range.hi);
    if (range.mask) {
        silhouette.removeThinSpots();
        silhouette.removeSpecksAndFillPinholes();
    }

    auto mesh = std::make_unique<Mesh>(0);
    mesh->reserveRecords(2 * pixels, 8 * cells + 4 * imageRim, 2 * cells + imageRim);
    const std::vector<int> vertexOfPixel =
        addReliefVertices(*mesh, depth, width, height, depthScale, range.mask ? &silhouette : nullptr);
    addReliefFaces(*mesh, vertexOfPixel, width, height);
    mesh->changed(0);

    if (range.mask
        && !solidFits(mesh->verts.size(), mesh->edges.size(), mesh->faces.size(), borderHalfEdgeCount(*mesh))) {
        reportTooLarge();
        return nullptr;
    }
    extrudeToSolid(*mesh, ((range.far - range.lo) * BACK_MARGIN + range.far) * depthScale);
    mesh->changed(2);
    return mesh.release();
}

} // namespace tav
