// The mesher walks the cell columns around the axis-0 columns, and in each only the layers covered
// by an inside run of its corner columns, jumping over layers whose eight corners agree. The cells
// it meshes are exactly those of a walk over every cell touching an inside run, since only cells
// with differing corners have faces.

#include "OpenGL/Voxel/MeshVoxelColumns.h"

#include "Assert.h"
#include "Communicate.h"
#include "Memory/ScratchpadMemory.h"
#include "OpenGL/Voxel/MarchingCubeFaces.h"
#include "OpenGL/Voxel/MarchingCubesTable.h"
#include "OpenGL/Voxel/PlaneNormal.h"
#include "OpenGL/Voxel/VoxelLimits.h"
#include "OpenGL/Voxel/VoxelZMap.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshWalks.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tav {

namespace {

// Lattice edges by direction (0 x, 1 y, 2 z) and the offset of their lower end from the cell's
// lower corner, in the order the cell edges are numbered.
struct CellEdge {
    int8_t direction, dx, dy, dz, column;
};
const CellEdge CELL_EDGES[12] = {
    {0, 0, 0, 0, -1}, {1, 1, 0, 0, -1}, {0, 0, 1, 0, -1}, {1, 0, 0, 0, -1}, {0, 0, 0, 1, -1}, {1, 1, 0, 1, -1},
    {0, 0, 1, 1, -1}, {1, 0, 0, 1, -1}, {2, 0, 0, 0, 0},  {2, 1, 0, 0, 1},  {2, 1, 1, 0, 2},  {2, 0, 1, 0, 3},
};

// The four axis-0 columns at the lower corners 0..3 of a cell column, with the state of each at the
// layer being walked: `below` crossings lie under the layer's lower corner, `within` in the layer.
struct CornerColumns {
    const VoxelColumn* column[4] = {};
    size_t below[4] = {};
    size_t within[4] = {};
};

class ColumnMesher {
public:
    ColumnMesher(const VoxelColumns& set0, const VoxelZMap& cx, const VoxelZMap& cy, Mesh& mesh)
        : set0(set0), cx(cx), cy(cy), mesh(mesh)
    {
        for (auto& cache : caches)
            cache.reserve(set0.columns.size() * 8);
    }

    void meshCellColumn(int x, int y);

    std::vector<int> fallbackVertices;

private:
    const VoxelColumn* columnAt(int x, int y) const
    {
        const auto c = set0.columns.find(VoxelColumns::columnKey(x, y));
        return c == set0.columns.end() ? nullptr : &c->second;
    }
    static void advanceTo(CornerColumns& corners, int z);
    void meshCell(const CornerColumns& corners, int x, int y, int z);
    int edgeVertex(const CellEdge& edge, const CornerColumns& corners, int x, int y, int z);

    const VoxelColumns& set0;
    const VoxelZMap& cx;
    const VoxelZMap& cy;
    Mesh& mesh;
    std::unordered_map<uint64_t, int> caches[3];
    std::vector<std::pair<int, int>> runs;
};

void ColumnMesher::advanceTo(CornerColumns& corners, int z)
{
    for (int i = 0; i < 4; ++i) {
        const VoxelColumn* column = corners.column[i];
        if (!column)
            continue;
        size_t& below = corners.below[i];
        while (below < column->size() && (*column)[below] < float(z))
            ++below;
        size_t end = below;
        while (end < column->size() && (*column)[end] < float(z + 1))
            ++end;
        corners.within[i] = end - below;
    }
}

void ColumnMesher::meshCellColumn(int x, int y)
{
    CornerColumns corners;
    const int offsets[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    runs.clear();
    for (int i = 0; i < 4; ++i) {
        corners.column[i] = columnAt(x + offsets[i][0], y + offsets[i][1]);
        if (!corners.column[i])
            continue;
        const VoxelColumn& column = *corners.column[i];
        for (size_t k = 0; k + 1 < column.size(); k += 2) {
            const int z0 = int(std::floor(column[k])), z1 = int(std::floor(column[k + 1]));
            TAV_ASSERT(z0 < z1);
            runs.emplace_back(z0, z1);
        }
    }
    std::sort(runs.begin(), runs.end());
    size_t r = 0;
    while (r < runs.size()) {
        // One merged stretch of covered layers.
        const int first = runs[r].first;
        int last = runs[r].second;
        for (++r; r < runs.size() && runs[r].first <= last + 1; ++r)
            last = std::max(last, runs[r].second);
        for (int z = first; z <= last;) {
            advanceTo(corners, z);
            bool agree = true;
            int next = last + 1;
            for (int i = 0; i < 4; ++i) {
                agree = agree && corners.within[i] == 0 && corners.below[i] % 2 == corners.below[0] % 2;
                const VoxelColumn* column = corners.column[i];
                if (column && corners.below[i] < column->size())
                    next = std::min(next, int(std::floor((*column)[corners.below[i]])));
            }
            if (!agree) {
                meshCell(corners, x, y, z);
                ++z;
            } else {
                // Nothing changes before the next crossing's layer.
                z = std::max(z + 1, next);
            }
        }
    }
}

int ColumnMesher::edgeVertex(const CellEdge& edge, const CornerColumns& corners, int x, int y, int z)
{
    const int ex = x + edge.dx, ey = y + edge.dy, ez = z + edge.dz;
    const auto [cached, isNew] = caches[size_t(edge.direction)].try_emplace(voxelEdgeKey(ex, ey, ez), -1);
    if (!isNew)
        return cached->second;
    vec3 position;
    bool measured = true;
    if (edge.direction == 2) {
        TAV_ASSERT(corners.within[edge.column] == 1);
        position = vec3(float(ex), float(ey), (*corners.column[edge.column])[corners.below[edge.column]]);
    } else {
        // The crossing measured along the edge's own direction, else the edge's midpoint.
        const VoxelZMap& crossings = edge.direction == 0 ? cx : cy;
        const auto crossing = crossings.z.find(crossings.key(ex, ey, ez));
        measured = crossing != crossings.z.end();
        if (edge.direction == 0)
            position = vec3(measured ? crossing->second : float(ex) + 0.5f, float(ey), float(ez));
        else
            position = vec3(float(ex), measured ? crossing->second : float(ey) + 0.5f, float(ez));
    }
    const int vertex = mesh.addVertex(position);
    if (!measured)
        fallbackVertices.push_back(vertex);
    cached->second = vertex;
    return vertex;
}

void ColumnMesher::meshCell(const CornerColumns& corners, int x, int y, int z)
{
    bool inside[8];
    for (int i = 0; i < 4; ++i) {
        inside[i] = corners.below[i] % 2 == 1;
        inside[i + 4] = (corners.below[i] + corners.within[i]) % 2 == 1;
    }
    int edgeVertices[12];
    for (const int e : MARCHING_CUBES_EDGE_ORDER) {
        const int8_t* ends = MARCHING_CUBES_EDGE_CORNERS[e];
        edgeVertices[e] = inside[ends[0]] == inside[ends[1]] ? -1 : edgeVertex(CELL_EDGES[e], corners, x, y, z);
    }
    uint8_t cubeCase = 0;
    for (int k = 0; k < 8; ++k)
        cubeCase = uint8_t(cubeCase | (inside[k] ? 1 << k : 0));
    addMarchingCubeFaces(mesh, cubeCase, edgeVertices);
}

// Every coordinate the mesher packs into a cell or edge key, with the neighbours it looks at.
bool fitsLattice(const VoxelColumns& set)
{
    const auto fits = [](double c) { return fitsVoxelKey(c - 1.0) && fitsVoxelKey(c + 1.0); };
    for (const auto& [key, column] : set.columns) {
        if (!fits(VoxelColumns::columnU(key)) || !fits(VoxelColumns::columnV(key)))
            return false;
        for (const float crossing : column)
            if (!fits(std::floor(double(crossing))))
                return false;
    }
    return true;
}

// The cell columns around the axis-0 columns: each column is a lower corner of four.
std::vector<uint64_t> cellColumns(const VoxelColumns& set0)
{
    std::vector<uint64_t> keys;
    keys.reserve(set0.columns.size() * 4);
    for (const auto& entry : set0.columns) {
        const int u = VoxelColumns::columnU(entry.first), v = VoxelColumns::columnV(entry.first);
        for (const auto& [du, dv] : {std::pair(-1, -1), std::pair(0, -1), std::pair(0, 0), std::pair(-1, 0)})
            keys.push_back(VoxelColumns::columnKey(u + du, v + dv));
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

void transformVertices(Mesh& mesh, const mat34& transform)
{
    for (MeshVertex& vertex : mesh.verts)
        vertex.pos = vec3(transformPoint(transform, dvec3(vertex.pos)));
}

// One pass, from the positions before it: each vertex moves half-way to the mean of its ring,
// along the plane fitted to the ring only.
void smoothTangentially(Mesh& mesh)
{
    std::vector<vec3> moved(mesh.verts.size());
    for (size_t i = 0; i < mesh.verts.size(); ++i) {
        const MeshVertex& vertex = mesh.verts[i];
        const vec3 p = vertex.pos;
        size_t count = 0;
        mesh_walks::forEachFanEdge(mesh, vertex.e, [&](int) { ++count; });
        vec3* ring = ScratchPad2::instance().array<vec3>(count);
        count = 0;
        vec3 mean;
        mesh_walks::forEachFanEdge(mesh, vertex.e, [&](int k) {
            ring[count] = mesh.verts[size_t(mesh.edges[size_t(k)].v0)].pos;
            mean += ring[count++];
        });
        if (count == 0) {
            moved[i] = p;
            continue;
        }
        const vec3 n = planeNormal(ring, count);
        const vec3 d = mean / float(count) - p;
        moved[i] = p + 0.5f * (d - n * dot(n, d));
    }
    for (size_t i = 0; i < mesh.verts.size(); ++i)
        mesh.verts[i].pos = moved[i];
}

} // namespace

void reportVoxelMeshHoles(const Mesh& mesh)
{
    for (const MeshEdge& edge : mesh.edges)
        if (edge.active() && edge.h < 0) {
            Communicate::instance().log("Mesh with holes!", Communicate::Warning);
            return;
        }
}

void marchVoxelCells(VoxelColumns& set0, VoxelColumns& set1, VoxelColumns& set2, Mesh& mesh,
                     std::vector<int>& fallbacks)
{
    set0.quantizeLayers();
    set1.quantizeLayers();
    set2.quantizeLayers();
    VoxelZMap cx(1), cy(2);
    set1.toZMap(cx);
    set2.toZMap(cy);
    ColumnMesher mesher(set0, cx, cy, mesh);
    for (const uint64_t key : cellColumns(set0))
        mesher.meshCellColumn(VoxelColumns::columnU(key), VoxelColumns::columnV(key));
    fallbacks = std::move(mesher.fallbackVertices);
}

bool meshVoxelColumns(VoxelColumns& set0, VoxelColumns& set1, VoxelColumns& set2, Mesh*& out)
{
    out = nullptr;
    if (!fitsLattice(set0) || !fitsLattice(set1) || !fitsLattice(set2)) {
        reportVoxelSizeTooSmall();
        return false;
    }
    auto* mesh = new Mesh(0);
    std::vector<int> fallbacks;
    marchVoxelCells(set0, set1, set2, *mesh, fallbacks);
    transformVertices(*mesh, set0.transform);
    mesh->changed(0);
    reportVoxelMeshHoles(*mesh);
    for (const int vertex : fallbacks)
        mesh->verts[size_t(vertex)].pos = mesh->smoothedPosition(mesh->verts[size_t(vertex)]);
    smoothTangentially(*mesh);
    mesh->markDirty();
    out = mesh;
    return true;
}

} // namespace tav
