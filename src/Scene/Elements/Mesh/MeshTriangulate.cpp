// Fan triangulation of faces in place: every face becomes triangles around the start vertex of its
// first half-edge (the apex). The face record keeps the first triangle; each cut adds two
// half-edges that are each other's twins and one face record. triangleCount does not change.

#include "Scene/Elements/Mesh/Mesh.h"

namespace tav {

// Walks the loop apex -> ... -> apex. At each step the triangle (d, h, closing) is closed by a new
// half-edge from the end of h back to the apex, and the rest of the loop becomes a new face that
// starts with the opening twin apex -> end of h.
void Mesh::triangulateFace(MeshFace& face, int index, bool patchIsFaceIndex)
{
    if (patchIsFaceIndex)
        face.p = index;
    const int patch = face.p, component = face.c;
    int d = face.e;
    const int apex = edges[size_t(d)].v0;
    const int last = edges[size_t(d)].e0;
    int h = edges[size_t(d)].e1;
    int t = edges[size_t(h)].e1;
    int cur = index;
    const bool materials = getDataType() == 1;
    const MaterialWords apexAttribute = materials ? edgeAttributes[size_t(last)] : Material::DEFAULT_WORDS;
    while (t != last) {
        const int o = int(edges.size());
        const int u = edges[size_t(h)].v1;
        addEdgeWithAttribute(u, apex, h, d, o + 1, cur, apexAttribute);
        edges[size_t(h)].e1 = o;
        edges[size_t(d)].e0 = o;
        cur = addFaceRecord(t, component, patch);
        const int w = edges[size_t(t)].e1;
        // The opening half-edge ends at u: it takes the corner material of u, which h carried.
        const MaterialWords uAttribute = materials ? edgeAttributes[size_t(h)] : Material::DEFAULT_WORDS;
        addEdgeWithAttribute(apex, u, w == last ? last : o + 2, t, o, cur, uAttribute);
        edges[size_t(t)].e0 = o + 1;
        edges[size_t(t)].f = cur;
        if (w == last) {
            edges[size_t(last)].e1 = o + 1;
            edges[size_t(last)].f = cur;
            return;
        }
        h = t;
        d = o + 1;
        t = w;
    }
}

void Mesh::updateAllFaces(bool patchIsFaceIndex)
{
    const size_t count = faces.size();
    for (size_t f = 0; f < count; ++f)
        triangulateFace(faces[f], int(f), patchIsFaceIndex);
    setBuffersDirty(true);
}

} // namespace tav
