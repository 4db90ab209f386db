// Components (faces connected across twins) and patches (faces connected across twins of sides that
// are not sharp, so patches end at sharp edges and at borders), numbered from 0 in the order of each
// one's lowest face: the numbers a walk from every unnumbered face in index order would give.
//
// The sets are found with one pass over the half-edges in index order and disjoint sets of faces,
// rather than by walking from face to face: on large meshes a walk's wave front touches records all
// over memory, the index-order pass does not.

#include "Scene/Elements/Mesh/Mesh.h"

#include <numeric>
#include <vector>

namespace tav {

namespace {

// Disjoint sets of face indices; a set's root is its lowest face.
class FaceSets {
public:
    explicit FaceSets(size_t faces) : parent(faces) { std::iota(parent.begin(), parent.end(), 0); }

    int root(int face)
    {
        while (parent[size_t(face)] != face) {
            parent[size_t(face)] = parent[size_t(parent[size_t(face)])];
            face = parent[size_t(face)];
        }
        return face;
    }

    void join(int a, int b)
    {
        a = root(a);
        b = root(b);
        if (a < b)
            parent[size_t(b)] = a;
        else if (b < a)
            parent[size_t(a)] = b;
    }

    // Numbers the sets of the active faces in the order of their lowest face; `assign`(face, number).
    template <class Assign>
    int number(const Mesh& mesh, Assign assign)
    {
        std::vector<int> numbers(parent.size(), -1);
        int count = 0;
        for (size_t face = 0; face < mesh.faces.size(); ++face) {
            if (!mesh.faces[face].active())
                continue;
            int& n = numbers[size_t(root(int(face)))];
            if (n < 0)
                n = count++;
            assign(face, n);
        }
        return count;
    }

private:
    std::vector<int> parent;
};

bool activeFace(const Mesh& mesh, int face)
{
    return face >= 0 && size_t(face) < mesh.faces.size() && mesh.faces[size_t(face)].active();
}

} // namespace

void Mesh::updateComponentsAndPatches()
{
    FaceSets components(faces.size());
    FaceSets patches(faces.size());
    for (const MeshEdge& edge : edges) {
        if (!edge.active() || edge.h < 0 || !activeFace(*this, edge.f))
            continue;
        const int across = edges[size_t(edge.h)].f;
        if (!activeFace(*this, across))
            continue;
        components.join(edge.f, across);
        if (!edge.sharp())
            patches.join(edge.f, across);
    }
    componentCount = components.number(*this, [&](size_t face, int n) { faces[face].c = n; });
    patchCount = patches.number(*this, [&](size_t face, int n) { faces[face].p = n; });
    buffers[2]->dirty = true;
}

} // namespace tav
