// Combining half-edge meshes: append copies another mesh's records after this mesh's through a
// transform; appendMerged adds another mesh's faces on vertices this mesh already has and welds its
// borders to this mesh's half-edges.

#include "Assert.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/PackedNormal.h"

#include <algorithm>

namespace tav {

namespace {

// An index moved past the records it now follows; "none" (negative) stays none.
int shifted(int index, int offset) { return index < 0 ? index : index + offset; }

const mat34 IDENTITY;

// The links of a half-edge appended after E half-edges and F faces; its vertices are the caller's.
void shiftLinks(MeshEdge& e, int E, int F)
{
    e.e0 = shifted(e.e0, E);
    e.e1 = shifted(e.e1, E);
    e.h = shifted(e.h, E);
    e.f = shifted(e.f, F);
}

// Normals map by the cofactor matrix, det·M⁻ᵀ, which stays defined for a flattening M. Its sign is
// turned for a mirror, so that outward normals stay outward on the reversed faces.
dmat3 normalCofactors(const dmat3& M)
{
    dmat3 cofactors = dmat3Transpose(adjugate(M));
    if (dmat3Determinant(M) < 0.0)
        cofactors *= diagonalMatrix3d(-1.0);
    return cofactors;
}

} // namespace

void Mesh::appendEdgeDataOf(const Mesh& other, size_t otherEdges)
{
    if (getDataType() == 1 && other.getDataType() == 1)
        for (size_t i = 0; i < std::min(otherEdges, other.edgeAttributes.size()); ++i)
            edgeAttributes.push_back(other.edgeAttributes[i]);
    if (getDataType() == 1)
        edgeAttributes.resize(edges.size(), Material::DEFAULT_WORDS);
    else if (getDataType() == 2)
        edgeWords.resize(edges.size(), 0u);
}

void Mesh::append(const Mesh* other, const mat34& M)
{
    if (!other)
        return;
    const int V = int(verts.size()), E = int(edges.size()), F = int(faces.size());
    // Read before anything grows: other may be this mesh.
    const size_t otherVerts = other->verts.size(), otherEdges = other->edges.size(), otherFaces = other->faces.size();
    if (!fitsRecordIndex(size_t(V) + otherVerts) || !fitsRecordIndex(size_t(E) + otherEdges)
        || !fitsRecordIndex(size_t(F) + otherFaces))
        return;
    const int otherComponents = other->componentCount, otherPatches = other->patchCount;
    const int counters[] = {other->vertexCount,   other->edgeCount,    other->faceCount,
                            other->triangleCount, other->appendCount0, other->appendCount1};

    // Records never move while a container grows, so a self-append reads the originals in place.
    for (size_t i = 0; i < otherVerts; ++i) {
        MeshVertex& v = verts.emplace_back(other->verts[i]);
        v.e = shifted(v.e, E);
    }
    for (size_t i = 0; i < otherEdges; ++i) {
        MeshEdge& e = edges.emplace_back(other->edges[i]);
        e.v0 = shifted(e.v0, V);
        e.v1 = shifted(e.v1, V);
        shiftLinks(e, E, F);
    }
    for (size_t i = 0; i < otherFaces; ++i) {
        MeshFace& f = faces.emplace_back(other->faces[i]);
        f.e = shifted(f.e, E);
        f.c = shifted(f.c, componentCount);
        f.p = shifted(f.p, patchCount);
    }

    componentCount += otherComponents;
    patchCount += otherPatches;
    int* const sums[] = {&vertexCount, &edgeCount, &faceCount, &triangleCount, &appendCount0, &appendCount1};
    for (int k = 0; k < 6; ++k)
        *sums[k] += counters[k];
    appendEdgeDataOf(*other, otherEdges);

    if (M != IDENTITY)
        transformAppended(V, E, F, M);
}

void Mesh::transformAppended(int firstVertex, int firstEdge, int firstFace, const mat34& M)
{
    for (size_t i = size_t(firstVertex); i < verts.size(); ++i)
        verts[i].pos = vec3(mat34TransformPoint(M, dvec3(verts[i].pos)));
    const dmat3 normals = normalCofactors(M.linear());
    for (size_t i = size_t(firstEdge); i < edges.size(); ++i) {
        const dvec3 n = transformVector(normals, dvec3(unpackNormal(edges[i].normal)));
        edges[i].normal = packNormal(vec3(normalizedVec3d(n)));
    }
    if (!(dmat3Determinant(M.linear()) < 0.0))
        return;
    // A mirror turns the faces inside out: reverse them. Twins stay twins, as both sides reverse.
    for (size_t f = size_t(firstFace); f < faces.size(); ++f)
        flipFace(int(f));
    // A vertex's half-edge now leaves it; the one before it in its loop now ends there.
    for (size_t i = size_t(firstVertex); i < verts.size(); ++i)
        if (verts[i].e >= 0)
            verts[i].e = edges[size_t(verts[i].e)].e0;
}

void Mesh::appendMerged(const Mesh* other, std::unordered_map<int, int>& vertexMap, int vertexBase, const mat34& M)
{
    if (vertexMap.empty()) {
        append(other, M);
        return;
    }
    if (!other)
        return;
    const int E = int(edges.size()), F = int(faces.size());
    const size_t otherEdges = other->edges.size(), otherFaces = other->faces.size();
    if (!fitsRecordIndex(size_t(E) + otherEdges) || !fitsRecordIndex(size_t(F) + otherFaces))
        return;
    const int otherEdgeCount = other->edgeCount, otherFaceCount = other->faceCount;
    const int otherTriangleCount = other->triangleCount;

    for (size_t i = 0; i < otherEdges; ++i) {
        MeshEdge& e = edges.emplace_back(other->edges[i]);
        e.v0 = vertexBase + vertexMap[e.v0];
        e.v1 = vertexBase + vertexMap[e.v1];
        shiftLinks(e, E, F);
    }
    for (size_t i = 0; i < otherFaces; ++i) {
        MeshFace& f = faces.emplace_back(other->faces[i]);
        f.e = shifted(f.e, E);
    }
    appendEdgeDataOf(*other, otherEdges);
    // Welded once every new record is renumbered, so the fan walks of findEdge may cross them.
    for (size_t i = size_t(E); i < edges.size(); ++i)
        if (edges[i].border())
            weldBorder(int(i));

    edgeCount += otherEdgeCount;
    faceCount += otherFaceCount;
    triangleCount += otherTriangleCount;
    appendCount1 = 0;
    changed(0);
}

void Mesh::weldBorder(int k)
{
    MeshEdge& border = edges[size_t(k)];
    verts[size_t(border.v0)].setBorder(false);
    verts[size_t(border.v1)].setBorder(false);
    int e = findEdge(border.v0, border.v1);
    if (e < 0)
        e = findEdge(border.v1, border.v0);
    // clang-format off
    TAV_ASSERT(e>=0);
    // clang-format on
    border.h = e;
    edges[size_t(e)].h = k;
    border.setSharp(true);
    edges[size_t(e)].setSharp(true);
}

} // namespace tav
