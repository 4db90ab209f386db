// Rebuilding the loops of a mesh from the previous-half-edge links alone: after undoing a mesh
// snapshot (relinkEdges, faces kept) and after reading a stored mesh (rebuildFaces, faces made).
//
// Stored links come from files, so rebuildFaces trusts none of them: a half-edge naming a vertex or
// half-edge that does not exist, and every chain of links that does not close into a loop of three
// or more sides, is dropped and counted in the repair message. What remains is a set of closed loops.
// Walking a chain stops at the first half-edge that is inactive, has a face or has no successor; as
// e1 is the inverse of e0, no walk can enter a loop other than its own, so dropping a broken chain
// never touches a good loop.

#include "Memory/RelaxedAtomics.h"
#include "Memory/WorkerThreads.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshPasses.h"
#include "Scene/Elements/Mesh/MeshWalks.h"

#include <atomic>

namespace tav {

using mesh_passes::edgesPerPiece;

using mesh_walks::forEachLoopEdge;

namespace {

// Half-edges whose end vertex or previous half-edge is not an existing active record lose `active`.
void dropDanglingEdges(Mesh& mesh)
{
    std::atomic<int> dropped{0};
    WorkerThreads::instance().forRanges(mesh.edges.size(), edgesPerPiece(mesh), [&](size_t first, size_t last) {
        int droppedHere = 0;
        for (size_t i = first; i < last; ++i) {
            MeshEdge& edge = mesh.edges[i];
            if (!edge.active())
                continue;
            const bool linked = isRecordIndex(edge.v1, mesh.verts.size()) && mesh.verts[size_t(edge.v1)].active()
                && isRecordIndex(edge.e0, mesh.edges.size());
            if (!linked) {
                edge.setActive(false);
                ++droppedHere;
            }
        }
        dropped.fetch_add(droppedHere, std::memory_order_relaxed);
    });
    if (dropped > 0) {
        mesh.needsCompaction = 1;
        mesh.droppedHalfEdges += dropped;
    }
}

// The loop through e1 from `start`, in `loop`, when it closes over active half-edges without a
// face, with at least three sides of non-zero length; otherwise the half-edges walked, with
// `closed` false.
void walkLoop(const Mesh& mesh, int start, std::vector<int>& loop, bool& closed)
{
    loop.clear();
    closed = false;
    int k = start;
    while (loop.size() < mesh.edges.size()) {
        const MeshEdge& edge = mesh.edges[size_t(k)];
        if (!edge.active() || edge.f != -1 || edge.v0 == edge.v1)
            return;
        loop.push_back(k);
        k = edge.e1;
        if (k == start) {
            closed = loop.size() >= 3;
            return;
        }
        if (k < 0)
            return;
    }
}

} // namespace

// v0 and e1 follow from the e0 links of the active half-edges; a half-edge no other names as its
// previous keeps e1 = -1, and one that several name takes the last of them. Shared with the worker
// threads: v1 is only read, and e1 only raised atomically, so the last of them wins on any thread.
void Mesh::relinkFromPrevious()
{
    WorkerThreads& pool = WorkerThreads::instance();
    pool.forRanges(edges.size(), edgesPerPiece(*this), [this](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i)
            edges[i].e1 = -1;
    });
    const bool shared = pool.shares(edges.size(), edgesPerPiece(*this));
    pool.forRanges(edges.size(), edgesPerPiece(*this), [this, shared](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) {
            MeshEdge& edge = edges[i];
            if (!edge.active())
                continue;
            MeshEdge& previous = edges[size_t(edge.e0)];
            edge.v0 = previous.v1;
            relaxed::raiseTo(previous.e1, int(i), shared);
        }
    });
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
    std::vector<int> loop;
    for (size_t i = 0; i < edges.size(); ++i) {
        if (!edges[i].active() || edges[i].f != -1)
            continue;
        bool closed = false;
        walkLoop(*this, int(i), loop, closed);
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
