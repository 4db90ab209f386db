// Rebuilding the loops of a mesh from the previous-half-edge links alone: after undoing a mesh
// snapshot (relinkEdges, faces kept) and after reading a stored mesh (rebuildFaces, faces made).
//
// Stored links come from files, so rebuildFaces trusts none of them: a half-edge naming a vertex or
// half-edge that does not exist, and every chain of links that does not close into a loop of three
// or more sides, is dropped and counted in the repair message. What remains is a set of closed loops.
// Walking a chain stops at the first half-edge that is inactive, has a face or has no successor; as
// e1 is the inverse of e0, no walk can enter a loop other than its own, so dropping a broken chain
// never touches a good loop.

#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshWalks.h"

namespace tav {

using mesh_walks::forEachLoopEdge;

namespace {

bool inRange(int index, size_t size) { return index >= 0 && size_t(index) < size; }

// Half-edges whose end vertex or previous half-edge is not an existing active record lose `active`.
void dropDanglingEdges(Mesh& mesh)
{
    for (MeshEdge& edge : mesh.edges) {
        if (!edge.active())
            continue;
        const bool linked =
            inRange(edge.v1, mesh.verts.size()) && mesh.verts[edge.v1].active() && inRange(edge.e0, mesh.edges.size());
        if (!linked) {
            edge.setActive(false);
            mesh.needsCompaction = 1;
            ++mesh.droppedHalfEdges;
        }
    }
}

// The loop through e1 from `start` when it closes over active half-edges without a face, with at
// least three sides of non-zero length; otherwise the half-edges walked, with `closed` false.
std::vector<int> walkLoop(const Mesh& mesh, int start, bool& closed)
{
    std::vector<int> loop;
    closed = false;
    int k = start;
    while (loop.size() < mesh.edges.size()) {
        const MeshEdge& edge = mesh.edges[k];
        if (!edge.active() || edge.f != -1 || edge.v0 == edge.v1)
            return loop;
        loop.push_back(k);
        k = edge.e1;
        if (k == start) {
            closed = loop.size() >= 3;
            return loop;
        }
        if (k < 0)
            return loop;
    }
    return loop;
}

} // namespace

// v0 and e1 follow from the e0 links of the active half-edges; a half-edge no other names as its
// previous keeps e1 = -1.
void Mesh::relinkFromPrevious()
{
    for (MeshEdge& edge : edges)
        edge.e1 = -1;
    for (size_t i = 0; i < edges.size(); ++i) {
        MeshEdge& edge = edges[i];
        if (!edge.active())
            continue;
        edge.v0 = edges[edge.e0].v1;
        edges[edge.e0].e1 = int(i);
    }
    triangleCount = 0;
}

void Mesh::finishRebuild()
{
    repair();
    updateComponentsAndPatches();
    touch();
    deleteVertexArrays();
    createBuffers();
}

void Mesh::relinkEdges()
{
    relinkFromPrevious();
    for (size_t face = 0; face < faces.size(); ++face) {
        int sides = 0;
        forEachLoopEdge(*this, faces[face].e, [&](int k) {
            edges[k].f = int(face);
            ++sides;
        });
        triangleCount += sides - 2;
    }
    finishRebuild();
}

void Mesh::rebuildFaces()
{
    dropDanglingEdges(*this);
    relinkFromPrevious();
    for (size_t i = 0; i < edges.size(); ++i) {
        if (!edges[i].active() || edges[i].f != -1)
            continue;
        bool closed = false;
        std::vector<int> loop = walkLoop(*this, int(i), closed);
        if (!closed) {
            if (loop.empty())
                loop.push_back(int(i));
            for (int k : loop)
                edges[size_t(k)].setActive(false);
            needsCompaction = 1;
            droppedHalfEdges += int(loop.size());
            continue;
        }
        const int face = addFaceRecord(int(i), -1, -1);
        for (int k : loop)
            edges[k].f = face;
        triangleCount += int(loop.size()) - 2;
    }
    finishRebuild();
}

} // namespace tav
