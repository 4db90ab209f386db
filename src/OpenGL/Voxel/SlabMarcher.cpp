#include "OpenGL/Voxel/SlabMarcher.h"

#include "Assert.h"
#include "Memory/ScratchpadMemory.h"
#include "Memory/WorkerThreads.h"
#include "OpenGL/Voxel/MarchingCubesTable.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <algorithm>

namespace tav {

namespace {

// The cell corners 0..3 within a layer.
const int CORNER_XY[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// The most the pieces' edge caches may take all told: a huge layer marches in fewer pieces.
constexpr double CACHE_BUDGET_BYTES = 512.0 * 1024 * 1024;

// A vertex reference in a piece's faces: its own vertex v >= 0, or the vertex of lower-layer edge
// external[j] that the piece below made, -2 - j; -1 is no vertex.
constexpr int NO_VERTEX = -1;
int externalReference(size_t j) { return -2 - int(j); }
size_t externalIndex(int reference) { return size_t(-2 - reference); }

// Half-edges a mesh may hold, in whole triangles: the faces beyond them are refused as the adders
// refuse them.
size_t maxTriangles() { return (size_t(MAX_RECORD_INDEX) + 1) / 3; }

} // namespace

// Per layer parity, the vertex of the x edge (slot 2 i) and of the y edge (2 i + 1) starting at
// each sample i; the z edges of the slab marched. The touched lists hold the slots filled since
// they were last emptied: a sparse slab touches few of them.
struct SlabMarcher::EdgeCaches {
    explicit EdgeCaches(size_t samples) : z(samples, NO_VERTEX)
    {
        for (std::vector<int>& plane : planes)
            plane.assign(2 * samples, NO_VERTEX);
    }
    void clearPlane(int parity)
    {
        for (const uint32_t slot : planeTouched[parity])
            planes[parity][slot] = NO_VERTEX;
        planeTouched[parity].clear();
    }
    void clearZ()
    {
        for (const uint32_t slot : zTouched)
            z[slot] = NO_VERTEX;
        zTouched.clear();
    }

    std::vector<int> planes[2];
    std::vector<int> z;
    std::vector<uint32_t> planeTouched[2], zTouched;
};

// What a piece of slabs marched, its vertices numbered from 0.
struct SlabMarcher::Piece {
    int firstCell = 0, endCell = 0;
    std::vector<vec3> positions;
    std::vector<MaterialWords> materials;
    // Three vertex references a face.
    std::vector<int> corners;
    // The lower-layer edge slots whose vertices the piece below made.
    std::vector<uint32_t> external;
    // The x and y edge vertices of the piece's last layer, by slot, sorted.
    std::vector<std::pair<uint32_t, int>> upperEdges;
    size_t vertexBase = 0, faceBase = 0;
    bool outgrown = false;
};

namespace {

class PieceMarcher {
public:
    PieceMarcher(const SliceGrid& grid, const SliceBlocks& blocks, const FieldLayer* ring, int ringSize, bool materials,
                 SlabMarcher::EdgeCaches& caches, SlabMarcher::Piece& piece)
        : blocks(blocks), width(grid.width), height(grid.height), ring(ring), ringSize(ringSize), materials(materials),
          caches(caches), piece(piece), table(marchingCubesTable())
    {
    }

    // The cells of the piece's slabs, slab by slab, each in the dense order (x outer, y inner).
    void march()
    {
        const size_t materialCapacity = ScratchPad1::capacity<MaterialWords>();
        for (int k = piece.firstCell; k < piece.endCell; ++k) {
            marchSlab(k, k == piece.firstCell);
            caches.clearPlane(k & 1);
            caches.clearZ();
            if (materials && piece.positions.size() > materialCapacity) {
                piece.outgrown = true;
                break;
            }
        }
        const int upper = piece.endCell & 1;
        piece.upperEdges.reserve(caches.planeTouched[upper].size());
        for (const uint32_t slot : caches.planeTouched[upper])
            piece.upperEdges.emplace_back(slot, caches.planes[upper][slot]);
        std::sort(piece.upperEdges.begin(), piece.upperEdges.end());
        caches.clearPlane(upper);
    }

private:
    bool cellMarched(int x, int y, int bz) const
    {
        const int B = blocks.size;
        return x >= 0 && y >= 0 && x + 1 < width && y + 1 < height && blocks.isActive(x / B, y / B, bz);
    }
    // Whether the slab below the first one marched the lower-layer edge at slot, which crosses the
    // surface: it did if one of its cells on that edge was marched.
    bool madeBelow(uint32_t slot) const
    {
        if (cell < 1)
            return false;
        const int bz = (cell - 1) / blocks.size;
        const int start = int(slot >> 1), x = start % width, y = start / width;
        const bool alongX = (slot & 1) == 0;
        return cellMarched(x, y, bz) || (alongX ? cellMarched(x, y - 1, bz) : cellMarched(x - 1, y, bz));
    }

    void marchSlab(int k, bool first)
    {
        cell = k;
        firstSlab = first;
        layers[0] = &ring[k % ringSize];
        layers[1] = &ring[(k + 1) % ringSize];
        const int B = blocks.size, bz = k / B;
        for (int x = 0; x + 1 < width; ++x)
            for (int by = 0; by < blocks.ny; ++by) {
                if (!blocks.isActive(x / B, by, bz))
                    continue;
                const int yEnd = std::min((by + 1) * B, height - 1);
                for (int y = by * B; y < yEnd; ++y)
                    marchCell(x, y);
            }
    }

    void marchCell(int x, int y)
    {
        const size_t row = size_t(y) * size_t(width) + size_t(x), next = row + size_t(width);
        const float* lower = layers[0]->distance;
        const float* upper = layers[1]->distance;
        const unsigned cubeCase = unsigned(lower[row] < 0.0f) | unsigned(lower[row + 1] < 0.0f) << 1
            | unsigned(lower[next + 1] < 0.0f) << 2 | unsigned(lower[next] < 0.0f) << 3
            | unsigned(upper[row] < 0.0f) << 4 | unsigned(upper[row + 1] < 0.0f) << 5
            | unsigned(upper[next + 1] < 0.0f) << 6 | unsigned(upper[next] < 0.0f) << 7;
        if (cubeCase == 0 || cubeCase == 255)
            return;
        int edgeVertices[12];
        for (const int e : MARCHING_CUBES_EDGE_ORDER) {
            const bool crosses = (cubeCase >> MARCHING_CUBES_EDGE_CORNERS[e][0] & 1)
                != (cubeCase >> MARCHING_CUBES_EDGE_CORNERS[e][1] & 1);
            edgeVertices[e] = crosses ? edgeVertex(e, x, y) : NO_VERTEX;
        }
        // A triple (e0, e1, e2) is drawn as (e1, e0, e2); a face without vertex ends the case.
        const MarchingCubesCase& faces = table[cubeCase];
        for (int f = 0; f < faces.count; ++f) {
            const auto& t = faces.triangles[size_t(f)];
            const int a = edgeVertices[t[1]], b = edgeVertices[t[0]], c = edgeVertices[t[2]];
            if (a == NO_VERTEX || b == NO_VERTEX || c == NO_VERTEX)
                return;
            piece.corners.insert(piece.corners.end(), {a, b, c});
        }
    }

    int edgeVertex(int edge, int x, int y)
    {
        const int a = MARCHING_CUBES_EDGE_CORNERS[edge][0], b = MARCHING_CUBES_EDGE_CORNERS[edge][1];
        const int la = a / 4, lb = b / 4;
        const size_t ia = size_t(y + CORNER_XY[a % 4][1]) * size_t(width) + size_t(x + CORNER_XY[a % 4][0]);
        const size_t ib = size_t(y + CORNER_XY[b % 4][1]) * size_t(width) + size_t(x + CORNER_XY[b % 4][0]);
        // The edge's cache slot, at its lower end.
        int* cached;
        uint32_t slot;
        std::vector<uint32_t>* touched;
        if (la != lb) {
            slot = uint32_t(ia);
            cached = &caches.z[ia];
            touched = &caches.zTouched;
        } else {
            const bool alongX = CORNER_XY[a % 4][1] == CORNER_XY[b % 4][1];
            slot = uint32_t(2 * std::min(ia, ib) + (alongX ? 0 : 1));
            const int parity = (cell + la) & 1;
            cached = &caches.planes[parity][slot];
            touched = &caches.planeTouched[parity];
        }
        if (*cached != NO_VERTEX)
            return *cached;
        touched->push_back(slot);
        if (firstSlab && la == 0 && lb == 0 && madeBelow(slot)) {
            piece.external.push_back(slot);
            return *cached = externalReference(piece.external.size() - 1);
        }
        const float da = layers[la]->distance[ia], db = layers[lb]->distance[ib];
        const float t = da / (da - db);
        const vec3 pa(float(x + CORNER_XY[a % 4][0]), float(y + CORNER_XY[a % 4][1]), float(cell + la));
        const vec3 pb(float(x + CORNER_XY[b % 4][0]), float(y + CORNER_XY[b % 4][1]), float(cell + lb));
        piece.positions.push_back(pa + (pb - pa) * t);
        if (materials) {
            const auto mix = [t](const auto& p, const auto& q) { return p + (q - p) * t; };
            const vec4 colour = mix(layers[la]->colour[ia], layers[lb]->colour[ib]);
            const vec4 light = mix(layers[la]->light[ia], layers[lb]->light[ib]);
            const vec2 roughMetal = mix(layers[la]->roughMetal[ia], layers[lb]->roughMetal[ib]);
            piece.materials.push_back(Material(colour, light, roughMetal.x, roughMetal.y, false).words);
        }
        return *cached = int(piece.positions.size()) - 1;
    }

    const SliceBlocks& blocks;
    const int width, height;
    const FieldLayer* ring;
    const int ringSize;
    const bool materials;
    SlabMarcher::EdgeCaches& caches;
    SlabMarcher::Piece& piece;
    const std::array<MarchingCubesCase, 256>& table;
    const FieldLayer* layers[2] = {nullptr, nullptr};
    // The cell layer of the slab marched (its lower layer of samples).
    int cell = 0;
    bool firstSlab = false;
};

} // namespace

SlabMarcher::SlabMarcher(Mesh& mesh, const SliceGrid& grid, const SliceBlocks& blocks, bool materials)
    : mesh(mesh), grid(grid), blocks(blocks), materials(materials), samples(size_t(grid.width) * size_t(grid.height))
{
    const double cacheBytes = double(samples) * 5.0 * sizeof(int);
    maxPieces = size_t(std::max(1.0, std::floor(CACHE_BUDGET_BYTES / cacheBytes)));
}

SlabMarcher::~SlabMarcher() = default;

std::unique_ptr<SlabMarcher::EdgeCaches> SlabMarcher::takeCaches()
{
    {
        std::lock_guard<std::mutex> lock(cachesMutex);
        if (!freeCaches.empty()) {
            std::unique_ptr<EdgeCaches> caches = std::move(freeCaches.back());
            freeCaches.pop_back();
            return caches;
        }
    }
    return std::make_unique<EdgeCaches>(samples);
}

void SlabMarcher::returnCaches(std::unique_ptr<EdgeCaches> caches)
{
    std::lock_guard<std::mutex> lock(cachesMutex);
    freeCaches.push_back(std::move(caches));
}

void SlabMarcher::writeVertices(const Piece& piece, MaterialWords* vertexMaterials)
{
    for (size_t i = 0; i < piece.positions.size(); ++i) {
        MeshVertex& vertex = mesh.verts[piece.vertexBase + i];
        vertex.pos = (piece.positions[i] + vec3(0.5f)) * grid.voxelSize + grid.origin;
        vertex.setActive(true);
    }
    if (materials)
        std::copy(piece.materials.begin(), piece.materials.end(), vertexMaterials + piece.vertexBase);
}

void SlabMarcher::writeFaces(const Piece& piece, const Piece* below, MaterialWords* vertexMaterials)
{
    // The mesh numbers of the piece's references.
    std::vector<int> external(piece.external.size());
    for (size_t j = 0; j < external.size(); ++j) {
        const auto made =
            std::lower_bound(below->upperEdges.begin(), below->upperEdges.end(), piece.external[j],
                             [](const std::pair<uint32_t, int>& edge, uint32_t slot) { return edge.first < slot; });
        TAV_ASSERT(made != below->upperEdges.end() && made->first == piece.external[j]);
        external[j] = int(below->vertexBase) + made->second;
    }
    const auto number = [&](int reference) {
        return reference >= 0 ? int(piece.vertexBase) + reference : external[externalIndex(reference)];
    };
    const size_t faces = std::min(piece.corners.size() / 3, std::max(maxTriangles(), piece.faceBase) - piece.faceBase);
    for (size_t i = 0; i < faces; ++i) {
        const int face = int(piece.faceBase + i), first = 3 * face;
        const int corners[3] = {number(piece.corners[3 * i]), number(piece.corners[3 * i + 1]),
                                number(piece.corners[3 * i + 2])};
        mesh.faces[size_t(face)] = MeshFace(first, -1, -1);
        mesh.faces[size_t(face)].setActive(true);
        // Half-edge j runs from corner j - 1 to corner j and carries corner j's material.
        for (int j = 0; j < 3; ++j) {
            MeshEdge& edge = mesh.edges[size_t(first + j)];
            edge = MeshEdge(corners[(j + 2) % 3], corners[j], first + (j + 2) % 3, first + (j + 1) % 3, -1, face);
            edge.setActive(true);
            if (materials)
                mesh.edgeAttributes[size_t(first + j)] = vertexMaterials[corners[j]];
        }
    }
}

bool SlabMarcher::march(const FieldLayer* layers, int ringSize, int first, int last)
{
    WorkerThreads& workers = WorkerThreads::instance();
    const size_t cells = size_t(last - first);
    const size_t count = std::min(workers.pieceCount(cells, 1), maxPieces), start = pieces.size();
    for (size_t k = 0; k < count; ++k)
        pieces.push_back(std::make_unique<Piece>());
    workers.run(count, [&](size_t k) {
        const WorkerThreads::Range range = WorkerThreads::piece(cells, count, k);
        Piece& piece = *pieces[start + k];
        piece.firstCell = first + int(range.begin);
        piece.endCell = first + int(range.end);
        std::unique_ptr<EdgeCaches> caches = takeCaches();
        PieceMarcher(grid, blocks, layers, ringSize, materials, *caches, piece).march();
        returnCaches(std::move(caches));
    });
    for (size_t k = start; k < pieces.size(); ++k) {
        if (pieces[k]->outgrown)
            return false;
        vertexCount += pieces[k]->positions.size();
    }
    return !materials || vertexCount <= ScratchPad1::capacity<MaterialWords>();
}

void SlabMarcher::finish()
{
    size_t vertices = 0, faces = 0;
    for (const std::unique_ptr<Piece>& piece : pieces) {
        piece->vertexBase = vertices;
        piece->faceBase = faces;
        vertices += piece->positions.size();
        faces += piece->corners.size() / 3;
    }
    MaterialWords* vertexMaterials =
        materials ? ScratchPad1::instance().array<MaterialWords>(ScratchPad1::capacity<MaterialWords>()) : nullptr;
    // The faces the mesh can index; the rest are refused and counted, as the adders do.
    const size_t kept = std::min(faces, maxTriangles());
    mesh.skippedPolygons += int(faces - kept);
    mesh.faceCount += int(kept);
    mesh.triangleCount += int(kept);
    if (materials)
        mesh.edgeCount += int(3 * kept);
    mesh.verts.resize(vertices);
    mesh.resizeFaces(int(kept));
    mesh.resizeEdges(int(3 * kept));
    WorkerThreads& workers = WorkerThreads::instance();
    workers.run(pieces.size(), [&](size_t k) { writeVertices(*pieces[k], vertexMaterials); });
    // The first piece starts at the grid's first layer, where no slab lies below.
    workers.run(pieces.size(),
                [&](size_t k) { writeFaces(*pieces[k], k > 0 ? pieces[k - 1].get() : nullptr, vertexMaterials); });
    pieces.clear();
}

} // namespace tav
