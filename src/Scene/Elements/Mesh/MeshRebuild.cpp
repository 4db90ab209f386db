// Rebuilding the loops of a mesh from the previous-half-edge links alone: after undoing a mesh
// snapshot (relinkEdges, faces kept) and after reading a stored mesh (rebuildFaces, faces made).
//
// Stored links come from files, so rebuildFaces trusts none of them: a half-edge naming a vertex or
// half-edge that does not exist, and every chain of links that does not close into a loop of three
// or more sides, is dropped and counted in the repair message. What remains is a set of closed loops.
// Walking a chain stops at the first half-edge that is inactive, has a face or has no successor; as
// e1 is the inverse of e0, no walk can enter a loop other than its own, so dropping a broken chain
// never touches a good loop.
//
// A stored mesh whose records are all active and whose links were found to form loops (as reading
// checks) has nothing to drop: rebuildFacesOfLoops then links e1 without atomics and makes the
// faces on the worker threads, each loop's face numbered by its lowest half-edge as the walk in
// index order numbers it.

#include "Memory/RelaxedAtomics.h"
#include "Memory/WorkerThreads.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshPasses.h"
#include "Scene/Elements/Mesh/MeshWalks.h"

#include <atomic>
#include <vector>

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

// Makes one face per loop of the half-edges without a face, in the order of the loops' lowest
// half-edges, dropping the chains that close no loop of three or more sides.
void makeFacesInIndexOrder(Mesh& mesh)
{
    std::vector<int> loop;
    for (size_t i = 0; i < mesh.edges.size(); ++i) {
        if (!mesh.edges[i].active() || mesh.edges[i].f != -1)
            continue;
        bool closed = false;
        walkLoop(mesh, int(i), loop, closed);
        if (!closed) {
            if (loop.empty())
                loop.push_back(int(i));
            for (int k : loop)
                mesh.edges[size_t(k)].setActive(false);
            mesh.needsCompaction = 1;
            mesh.droppedHalfEdges += int(loop.size());
            continue;
        }
        const int face = mesh.addFaceRecord(int(i), -1, -1);
        for (int k : loop)
            mesh.edges[k].f = face;
        mesh.triangleCount += int(loop.size()) - 2;
    }
}

// Loops longer than this are left to makeFacesInIndexOrder: finding the lowest half-edge of a loop
// from each of its half-edges costs the square of its length.
constexpr size_t LONGEST_SHARED_LOOP = 64;
constexpr size_t NOT_LOWEST_OF_LOOP = 0;
constexpr size_t LOOP_TOO_LONG = ~size_t(0);

// The sides of the loop through half-edge i, walked through e0, when i is the loop's lowest
// half-edge; NOT_LOWEST_OF_LOOP when the walk meets a lower one first, LOOP_TOO_LONG after LONGEST_SHARED_LOOP
// sides. The links are a permutation whose cycles are the loops, so e0 walks them as e1 does.
size_t sidesFromLowest(const Mesh& mesh, size_t i)
{
    size_t sides = 1;
    for (size_t k = size_t(mesh.edges[i].e0); k != i; k = size_t(mesh.edges[k].e0)) {
        if (k < i)
            return NOT_LOWEST_OF_LOOP;
        if (++sides > LONGEST_SHARED_LOOP)
            return LOOP_TOO_LONG;
    }
    return sides;
}

// The pieces of the half-edges that the passes of rebuildFacesOfLoops share out, and the faces of
// the loops whose lowest half-edge each piece holds.
struct LoopPieces {
    size_t pieces;
    std::vector<size_t> facesBefore; // per piece, then the total
    bool leftToIndexOrder = false;   // a loop is too long or has a side of zero length
    bool tooShort = false;           // a loop has fewer than three sides

    explicit LoopPieces(const Mesh& mesh)
        : pieces(WorkerThreads::instance().pieceCount(mesh.edges.size(), edgesPerPiece(mesh))),
          facesBefore(pieces + 1, 0)
    {
    }
    WorkerThreads::Range range(const Mesh& mesh, size_t k) const
    {
        return WorkerThreads::piece(mesh.edges.size(), pieces, k);
    }
};

// v0 and e1 from e0, each half-edge being the previous of exactly one other, so every e1 is written
// once; and the count of the loops whose lowest half-edge each piece holds.
void relinkAndCountLoops(Mesh& mesh, LoopPieces& loops)
{
    std::atomic<bool> leftOver{false}, tooShort{false};
    WorkerThreads::instance().run(loops.pieces, [&](size_t k) {
        const WorkerThreads::Range range = loops.range(mesh, k);
        size_t lowest = 0;
        bool sawLeftOver = false, sawTooShort = false;
        for (size_t i = range.begin; i < range.end; ++i) {
            MeshEdge& edge = mesh.edges[i];
            MeshEdge& previous = mesh.edges[size_t(edge.e0)];
            edge.v0 = previous.v1;
            previous.e1 = int(i);
            const size_t sides = sidesFromLowest(mesh, i);
            sawLeftOver |= edge.v0 == edge.v1 || sides == LOOP_TOO_LONG;
            sawTooShort |= sides == 2;
            lowest += sides != NOT_LOWEST_OF_LOOP ? 1 : 0;
        }
        loops.facesBefore[k + 1] = lowest;
        if (sawLeftOver)
            leftOver.store(true, std::memory_order_relaxed);
        if (sawTooShort)
            tooShort.store(true, std::memory_order_relaxed);
    });
    loops.leftToIndexOrder = leftOver;
    loops.tooShort = tooShort;
    for (size_t k = 0; k < loops.pieces; ++k)
        loops.facesBefore[k + 1] += loops.facesBefore[k];
}

// makeFacesInIndexOrder for the counted loops: the faces of each piece follow those of the pieces
// before it.
void makeFacesOfCountedLoops(Mesh& mesh, const LoopPieces& loops)
{
    const size_t firstFace = mesh.faces.size();
    const size_t faceCount = loops.facesBefore[loops.pieces];
    mesh.faces.appendEach(faceCount, [](size_t) {
        MeshFace face(-1, -1, -1);
        face.setActive(true);
        return face;
    });
    mesh.faceCount += int(faceCount);
    std::vector<int> trianglesOf(loops.pieces, 0);
    WorkerThreads::instance().run(loops.pieces, [&](size_t k) {
        const WorkerThreads::Range range = loops.range(mesh, k);
        size_t face = firstFace + loops.facesBefore[k];
        int triangles = 0;
        for (size_t i = range.begin; i < range.end; ++i) {
            const size_t sides = sidesFromLowest(mesh, i);
            if (sides == NOT_LOWEST_OF_LOOP)
                continue;
            mesh.faces[face].e = int(i);
            forEachLoopEdge(mesh, int(i), [&](int j) { mesh.edges[size_t(j)].f = int(face); });
            triangles += int(sides) - 2;
            ++face;
        }
        trianglesOf[k] = triangles;
    });
    for (int triangles : trianglesOf)
        mesh.triangleCount += triangles;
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
    makeFacesInIndexOrder(*this);
    finishRebuild();
}

bool Mesh::rebuildFacesOfLoops()
{
    LoopPieces loops(*this);
    relinkAndCountLoops(*this, loops);
    if (loops.tooShort)
        return false;
    triangleCount = 0;
    // A loop too long to share out, or with a side of zero length (dropped whole), leaves them all
    // to the walk in index order.
    if (loops.leftToIndexOrder)
        makeFacesInIndexOrder(*this);
    else
        makeFacesOfCountedLoops(*this, loops);
    finishRebuild();
    return true;
}

} // namespace tav
