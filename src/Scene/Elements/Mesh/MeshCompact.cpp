// Compaction: removes inactive records by moving the last active record of a container into its
// lowest gap, then renumbers what referred to the moved records. Vertices first, then half-edges,
// then faces.

#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshWalks.h"

#include <numeric>

namespace tav {

using mesh_walks::forEachLoopEdge;

namespace {

// The two-index scheme shared by the three containers: `move`(from, to) copies record `from` into
// gap `to` and renumbers; returns the new size.
template <class Records, class Move>
size_t compactRecords(Records& records, Move move)
{
    if (records.empty())
        return 0;
    size_t i = 0;
    size_t last = records.size() - 1;
    while (i < last) {
        if (records[i].active()) {
            ++i;
        } else if (!records[last].active()) {
            --last;
        } else {
            move(last, i);
            ++i;
            --last;
        }
    }
    return last + (records[last].active() ? 1 : 0);
}

// A vertex can own several fans until its non-manifold split, so its moves are applied to every
// half-edge through one renumbering table rather than by walking a single fan.
void compactVertices(Mesh& mesh)
{
    std::vector<int> newIndex(mesh.verts.size());
    std::iota(newIndex.begin(), newIndex.end(), 0);
    bool moved = false;
    const size_t size = compactRecords(mesh.verts, [&](size_t from, size_t to) {
        mesh.verts[to] = mesh.verts[from];
        newIndex[from] = int(to);
        moved = true;
    });
    if (moved) {
        for (MeshEdge& edge : mesh.edges) {
            if (!edge.active())
                continue;
            edge.v0 = newIndex[size_t(edge.v0)];
            edge.v1 = newIndex[size_t(edge.v1)];
        }
    }
    mesh.resizeVerts(int(size));
}

void compactEdges(Mesh& mesh)
{
    const bool attributes = mesh.getDataType() == 1;
    const bool words = mesh.getDataType() == 2;
    auto& verts = mesh.verts;
    const size_t size = compactRecords(mesh.edges, [&](size_t from, size_t to) {
        const MeshEdge& e = mesh.edges[from];
        const int j = int(from);
        const int gap = int(to);
        MeshFace& face = mesh.faces[size_t(e.f)];
        if (face.e == j)
            face.e = gap;
        // A vertex names only incoming half-edges.
        TAV_ASSERT(verts[e.v0].e != j);
        if (verts[e.v1].e == j)
            verts[e.v1].e = gap;
        if (e.h >= 0)
            mesh.edges[size_t(e.h)].h = gap;
        mesh.edges[size_t(e.e0)].e1 = gap;
        mesh.edges[size_t(e.e1)].e0 = gap;
        mesh.edges[to] = e;
        if (attributes)
            mesh.edgeAttributes[to] = mesh.edgeAttributes[from];
        if (words)
            mesh.edgeWords[to] = mesh.edgeWords[from];
    });
    mesh.resizeEdges(int(size));
}

void compactFaces(Mesh& mesh)
{
    const size_t size = compactRecords(mesh.faces, [&](size_t from, size_t to) {
        mesh.faces[to] = mesh.faces[from];
        forEachLoopEdge(mesh, mesh.faces[to].e, [&](int k) { mesh.edges[size_t(k)].f = int(to); });
    });
    mesh.resizeFaces(int(size));
}

} // namespace

void Mesh::compact(bool force)
{
    if (needsCompaction || force) {
        compactVertices(*this);
        compactEdges(*this);
        compactFaces(*this);
        needsCompaction = 0;
    }
    vertexCount = int(verts.size());
    edgeCount = int(edges.size());
    faceCount = int(faces.size());
    touch();
}

} // namespace tav
