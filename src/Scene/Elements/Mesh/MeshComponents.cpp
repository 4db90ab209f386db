// Components (faces connected across twins) and patches (faces connected across twins of sides that
// are not sharp, so patches end at sharp edges and at borders), numbered from 0 in the order of each
// one's lowest face: the numbers a walk from every unnumbered face in index order would give.
//
// The sets are found with passes over the half-edges in index order and disjoint sets of faces,
// rather than by walking from face to face: on large meshes a walk's wave front touches records all
// over memory, the index-order pass does not. The passes are shared with the worker threads: every
// link of the sets points from a face to a lower one, so each set's root is its lowest face
// whatever order the links were made in, and the numbers follow from the roots alone.
//
// Patches come first; components are the patches joined across the sharp sides, and are the
// patches themselves when no side between two faces is sharp.

#include "Memory/LargeBlocks.h"
#include "Memory/RelaxedAtomics.h"
#include "Memory/WorkerThreads.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshPasses.h"

#include <atomic>
#include <cstring>

namespace tav {

using mesh_passes::edgesPerPiece;
using mesh_passes::facesPerPiece;
using mesh_passes::PREFETCH_AHEAD;
using mesh_passes::prefetchEdge;

namespace {

// Disjoint sets of face indices that the worker threads may join at once; a set's root is its
// lowest face.
class FaceSets {
public:
    explicit FaceSets(const Mesh& mesh) : parent(mesh.faces.size())
    {
        WorkerThreads::instance().forRanges(parent.size(), facesPerPiece(mesh), [this](size_t first, size_t last) {
            for (size_t face = first; face < last; ++face)
                parent[face] = int(face);
        });
    }

    FaceSets(const FaceSets& other) : parent(other.parent.size())
    {
        std::memcpy(parent.data(), other.parent.data(), parent.size() * sizeof(int));
    }

    // Halves the path on the way. A face that is no root never becomes one again, and its link is
    // only ever moved to an ancestor, so a plain store may stand for a compare-and-swap here.
    int root(int face)
    {
        while (true) {
            const int up = relaxed::load(parent[size_t(face)]);
            if (up == face)
                return face;
            const int upper = relaxed::load(parent[size_t(up)]);
            if (upper != up)
                relaxed::store(parent[size_t(face)], upper);
            face = up;
        }
    }

    // Links the higher root below the lower one, unless another thread linked it first.
    void join(int a, int b, bool shared)
    {
        while (true) {
            a = root(a);
            b = root(b);
            if (a == b)
                return;
            if (a > b)
                std::swap(a, b);
            if (relaxed::compareExchange(parent[size_t(b)], b, a, shared))
                return;
        }
    }

private:
    LargeArray<int> parent;
};

// Whether every face record is active. Finished meshes hold only active faces; knowing it spares a
// look at the face record across every side.
bool allFacesActive(const Mesh& mesh)
{
    std::atomic<bool> all{true};
    WorkerThreads::instance().forRanges(mesh.faces.size(), facesPerPiece(mesh), [&](size_t first, size_t last) {
        for (size_t face = first; face < last; ++face)
            if (!mesh.faces[face].active()) {
                all = false;
                return;
            }
    });
    return all;
}

class ActiveFaces {
public:
    explicit ActiveFaces(const Mesh& mesh) : mesh(mesh), all(allFacesActive(mesh)) {}

    bool operator()(int face) const
    {
        return face >= 0 && size_t(face) < mesh.faces.size() && (all || mesh.faces[size_t(face)].active());
    }

private:
    const Mesh& mesh;
    bool all;
};

// Joins the faces across the sides that `joins`(edge) accepts; answers whether `marks`(edge) held
// for any side between two active faces. A side whose twin comes first, names it back and agrees on
// sharpness joins the faces the twin has joined already, and is skipped.
template <class Joins, class Marks>
bool joinAcross(const Mesh& mesh, const ActiveFaces& activeFace, FaceSets& sets, Joins joins, Marks marks)
{
    std::atomic<bool> marked{false};
    WorkerThreads& pool = WorkerThreads::instance();
    const bool shared = pool.shares(mesh.edges.size(), edgesPerPiece(mesh));
    pool.forRanges(mesh.edges.size(), edgesPerPiece(mesh), [&](size_t first, size_t last) {
        bool sawMark = false;
        for (size_t i = first; i < last; ++i) {
            if (i + PREFETCH_AHEAD < last)
                prefetchEdge(mesh, mesh.edges[i + PREFETCH_AHEAD].h);
            const MeshEdge& edge = mesh.edges[i];
            if (!edge.active() || edge.h < 0 || !activeFace(edge.f))
                continue;
            const MeshEdge& twin = mesh.edges[size_t(edge.h)];
            if (!activeFace(twin.f))
                continue;
            if (size_t(edge.h) < i && twin.h == int(i) && twin.active() && twin.sharp() == edge.sharp())
                continue;
            sawMark |= marks(edge);
            if (joins(edge))
                sets.join(edge.f, twin.f, shared);
        }
        if (sawMark)
            marked.store(true, std::memory_order_relaxed);
    });
    return marked;
}

// Numbers the sets of the active faces in the order of their lowest face. `number`(face) is the
// field that receives it: a root's number is the count of active roots below it, and every other
// face takes its root's. Answers the number of sets.
template <class Number>
int numberSets(Mesh& mesh, FaceSets& sets, Number number)
{
    WorkerThreads& pool = WorkerThreads::instance();
    const size_t faceCount = mesh.faces.size();
    const size_t pieces = pool.pieceCount(faceCount, facesPerPiece(mesh));
    std::vector<int> rootsBefore(pieces + 1, 0);
    pool.run(pieces, [&](size_t k) {
        const WorkerThreads::Range range = WorkerThreads::piece(faceCount, pieces, k);
        int roots = 0;
        for (size_t face = range.begin; face < range.end; ++face)
            roots += mesh.faces[face].active() && sets.root(int(face)) == int(face) ? 1 : 0;
        rootsBefore[k + 1] = roots;
    });
    for (size_t k = 0; k < pieces; ++k)
        rootsBefore[k + 1] += rootsBefore[k];
    pool.run(pieces, [&](size_t k) {
        const WorkerThreads::Range range = WorkerThreads::piece(faceCount, pieces, k);
        int next = rootsBefore[k];
        for (size_t face = range.begin; face < range.end; ++face)
            if (mesh.faces[face].active() && sets.root(int(face)) == int(face))
                number(mesh.faces[face]) = next++;
    });
    pool.run(pieces, [&](size_t k) {
        const WorkerThreads::Range range = WorkerThreads::piece(faceCount, pieces, k);
        for (size_t face = range.begin; face < range.end; ++face) {
            if (!mesh.faces[face].active())
                continue;
            const int root = sets.root(int(face));
            if (root != int(face))
                number(mesh.faces[face]) = int(number(mesh.faces[size_t(root)]));
        }
    });
    return rootsBefore[pieces];
}

// The number fields: the component is a bit-field, so it is read and written through the record.
struct ComponentField {
    MeshFace& face;
    ComponentField& operator=(int n)
    {
        face.c = n;
        return *this;
    }
    operator int() const { return face.c; }
};

} // namespace

void Mesh::updateComponentsAndPatches()
{
    const ActiveFaces activeFace(*this);
    FaceSets patches(*this);
    const bool sharpSides = joinAcross(
        *this, activeFace, patches, [](const MeshEdge& edge) { return !edge.sharp(); },
        [](const MeshEdge& edge) { return edge.sharp(); });
    patchCount = numberSets(*this, patches, [](MeshFace& face) -> int& { return face.p; });
    if (sharpSides) {
        FaceSets components(patches);
        joinAcross(
            *this, activeFace, components, [](const MeshEdge& edge) { return edge.sharp(); },
            [](const MeshEdge&) { return false; });
        componentCount = numberSets(*this, components, [](MeshFace& face) { return ComponentField{face}; });
    } else {
        WorkerThreads::instance().forRanges(faces.size(), facesPerPiece(*this), [this](size_t first, size_t last) {
            for (size_t face = first; face < last; ++face)
                if (faces[face].active())
                    faces[face].c = faces[face].p;
        });
        componentCount = patchCount;
    }
    buffers[2]->dirty = true;
}

} // namespace tav
