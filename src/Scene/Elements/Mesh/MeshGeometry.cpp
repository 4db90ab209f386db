// Combining half-edge meshes.

#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/PackedNormal.h"

#include <algorithm>

namespace tav {

namespace {

// An index moved past the records it now follows; "none" (negative) stays none.
int shifted(int index, int offset) { return index < 0 ? index : index + offset; }

const mat34 IDENTITY;

} // namespace

// Copies other's records behind this mesh's own and shifts their links by the old record counts,
// so the two meshes stay unconnected and no vertices are merged. M moves only the copies. A null
// other changes nothing.
void Mesh::append(const Mesh* other, const mat34& M)
{
    if (!other)
        return;
    // The old sizes are both the link offsets and the start of the copies in the transform pass.
    // With V = 8, a copied v1 of 3 becomes 11.
    const int V = int(verts.size()), E = int(edges.size()), F = int(faces.size());
    // Read before anything grows: other may be this mesh.
    const size_t otherVerts = other->verts.size(), otherEdges = other->edges.size(), otherFaces = other->faces.size();
    // Checked before the first record is added, so a refused append leaves the mesh as it was.
    if (!fitsRecordIndex(size_t(V) + otherVerts) || !fitsRecordIndex(size_t(E) + otherEdges)
        || !fitsRecordIndex(size_t(F) + otherFaces))
        return;
    const int otherComponents = other->componentCount, otherPatches = other->patchCount;
    const int counters[] = {other->vertexCount,   other->edgeCount,    other->faceCount,
                            other->triangleCount, other->appendCount0, other->appendCount1};
    const size_t otherAttributes = std::min(otherEdges, other->edgeAttributes.size());
    const bool copyAttributes = getDataType() == 1 && other->getDataType() == 1;

    // Records never move while a container grows, so a self-append reads the originals in place.
    for (size_t i = 0; i < otherVerts; ++i) {
        MeshVertex& v = verts.emplace_back(other->verts[i]);
        v.e = shifted(v.e, E);
    }
    for (size_t i = 0; i < otherEdges; ++i) {
        MeshEdge& e = edges.emplace_back(other->edges[i]);
        e.v0 = shifted(e.v0, V);
        e.v1 = shifted(e.v1, V);
        e.e0 = shifted(e.e0, E);
        e.e1 = shifted(e.e1, E);
        e.h = shifted(e.h, E);
        e.f = shifted(e.f, F);
    }
    for (size_t i = 0; i < otherFaces; ++i) {
        MeshFace& f = faces.emplace_back(other->faces[i]);
        f.e = shifted(f.e, E);
        // The counts must still be the old ones here: with 2 components, other's component 0
        // becomes 2. They grow only after this loop.
        f.c = shifted(f.c, componentCount);
        f.p = shifted(f.p, patchCount);
    }

    componentCount += otherComponents;
    patchCount += otherPatches;
    // Paired with counters by position, so both lists must keep the same order.
    int* const sums[] = {&vertexCount, &edgeCount, &faceCount, &triangleCount, &appendCount0, &appendCount1};
    for (int k = 0; k < 6; ++k)
        *sums[k] += counters[k];

    if (M != IDENTITY) {
        for (size_t i = size_t(V); i < verts.size(); ++i)
            verts[i].pos = vec3(mat34TransformPoint(M, dvec3(verts[i].pos)));
        for (size_t i = size_t(E); i < edges.size(); ++i) {
            const dvec3 n = transformDirection(M, dvec3(unpackNormal(edges[i].normal)));
            // Scaling in M changes the length, so the direction is normalised again before
            // packing.
            edges[i].normal = packNormal(vec3(normalizedVec3d(n)));
        }
    }

    if (copyAttributes)
        for (size_t i = 0; i < otherAttributes; ++i)
            edgeAttributes.push_back(other->edgeAttributes[i]);
    // Half-edges that got no attribute above take the default; for type 2 the copies get word 0,
    // not other's words.
    if (getDataType() == 1)
        edgeAttributes.resize(edges.size(), Material::DEFAULT_WORDS);
    else if (getDataType() == 2)
        edgeWords.resize(edges.size(), 0u);
}

} // namespace tav
