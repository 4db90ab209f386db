// One subdivision step: triangles split one to four, every other face into quads around a face
// point; edge points like Catmull-Clark edge points (midpoints on sharp and border edges); old
// vertices optionally moved by the rule of smoothOldVertex. Data type 1 carries the corner
// materials along: face points get the face's mean, edge points the mean of the corners around
// them, and sharp edges keep a material per side, so colour seams along them survive.
//
// Per-face tables are scratch arrays (the pads while they fit, the heap beyond). A step that would
// outgrow the 27-bit index fields of the records is refused with a message, the mesh unchanged.

#include "Communicate.h"
#include "Memory/ScratchArray.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshWalks.h"

#include <algorithm>

namespace tav {

using mesh_walks::forEachFanEdge;
using mesh_walks::forEachLoopEdge;

namespace {

// Counts what a step adds and the longest face; false when the result would not fit the records.
bool stepFits(const Mesh& mesh, int& longestFace)
{
    size_t vertices = mesh.verts.size(), halfEdges = 2 * mesh.edges.size(), faces = mesh.faces.size();
    longestFace = 0;
    for (const MeshFace& face : mesh.faces) {
        const int n = mesh.faceSideCount(face);
        longestFace = std::max(longestFace, n);
        if (n == 3) {
            halfEdges += 6;
            faces += 3;
        } else {
            vertices += 1;
            halfEdges += 2 * size_t(n);
            faces += size_t(std::max(n - 1, 0));
        }
    }
    for (size_t i = 0; i < mesh.edges.size(); ++i)
        if (mesh.edges[i].h <= int(i))
            ++vertices;
    return fitsRecordIndex(vertices) && fitsRecordIndex(halfEdges) && fitsRecordIndex(faces);
}

} // namespace

void Mesh::updateGeometry(int smooth)
{
    if (getDataType() == 0)
        subdivideGeometry(smooth);
    else if (getDataType() == 1)
        subdivideWithMaterials(smooth);
    touch();
}

void Mesh::subdivideGeometry(int smooth) { subdivide(smooth, false); }

void Mesh::subdivideWithMaterials(int smooth) { subdivide(smooth, true); }

MaterialWords Mesh::faceAverageMaterial(const MeshFace& face) const
{
    MaterialMean mean;
    forEachLoopEdge(*this, face.e, [&](int k) { mean.add(edgeAttributes[size_t(k)]); });
    return mean.mean();
}

void Mesh::subdivide(int smooth, bool withMaterials)
{
    withMaterials = withMaterials && edgeAttributes.size() == edges.size();
    int longestFace = 0;
    if (!stepFits(*this, longestFace)) {
        Communicate::instance().log("The mesh is too large to subdivide further.", Communicate::Warning);
        return;
    }
    const int V = int(verts.size()), E = int(edges.size()), F = int(faces.size());
    ScratchArray<FacePoint, ScratchPad0> facePoints{size_t(F)};
    for (int f = 0; f < F; ++f) {
        const MeshFace& face = faces[size_t(f)];
        const bool triangle = faceSideCount(face) == 3;
        facePoints[size_t(f)].vertex = triangle ? -1 : addVertex(faceCentroid(face));
        facePoints[size_t(f)].material =
            withMaterials && !triangle ? faceAverageMaterial(face) : Material::DEFAULT_WORDS;
    }
    for (int i = 0; i < E; ++i)
        if (edges[size_t(i)].h <= i)
            addEdgePoint(i, facePoints.data(), withMaterials);
    ScratchArray<int, ScratchPad1> ring(2 * size_t(longestFace));
    for (int f = 0; f < F; ++f) {
        if (facePoints[size_t(f)].vertex < 0)
            splitTriangle(f, V, ring.data(), withMaterials);
        else
            splitIntoQuads(f, V, facePoints[size_t(f)], ring.data(), withMaterials);
    }
    if (smooth)
        for (int v = 0; v < V; ++v)
            smoothOldVertex(v);
    geometryChanged = 1;
    markDirty();
}

// The point that splits the pair of half-edge i (i the higher index, or a border half-edge).
void Mesh::addEdgePoint(int i, const FacePoint* facePoints, bool withMaterials)
{
    const MeshEdge& e = edges[size_t(i)];
    const bool sharp = e.sharp() || e.border();
    if (sharp) {
        if (withMaterials)
            splitEdgeWithMaterials(i, -1, Material::midpoint(edgeAttributes[size_t(e.e0)], edgeAttributes[size_t(i)]));
        else
            splitEdge(i, -1);
        return;
    }
    vec3 sum = verts[size_t(e.v0)].pos + verts[size_t(e.v1)].pos;
    int points = 2;
    MaterialMean material;
    if (withMaterials) {
        material.add(edgeAttributes[size_t(i)]);
        material.add(edgeAttributes[size_t(e.e0)]);
    }
    for (const int face : {int(e.f), int(edges[size_t(e.h)].f)}) {
        const FacePoint& point = facePoints[face];
        if (point.vertex < 0)
            continue;
        sum += verts[size_t(point.vertex)].pos;
        ++points;
        if (withMaterials)
            material.add(point.material);
    }
    const int vertex = addVertex(sum / float(points));
    if (withMaterials)
        splitEdgeWithMaterials(i, vertex, material.mean());
    else
        splitEdge(i, vertex);
}

int Mesh::splitEdge(int index, int vertex) { return splitPair(index, vertex, nullptr); }

int Mesh::splitEdgeWithMaterials(int index, int vertex, const MaterialWords& material)
{
    return splitPair(index, vertex, &material);
}

// A material belongs to the corner at a half-edge's end: the first half of a split half-edge (now
// ending at the new vertex) takes the edge-point material and the second half the old one; on the
// twin side the new half ends at the new vertex. A sharp edge gives the twin side the midpoint of
// its own two corners.
int Mesh::splitPair(int i, int b, const MaterialWords* material)
{
    const bool border = edges[size_t(i)].border();
    const bool sharp = edges[size_t(i)].sharp() || border;
    if (b < 0)
        b = addVertex((verts[size_t(edges[size_t(i)].v0)].pos + verts[size_t(edges[size_t(i)].v1)].pos) * 0.5f);
    MeshVertex& point = verts[size_t(b)];
    point.e = i;
    point.setSharp(sharp);
    point.setBorder(border);

    MeshEdge& h = edges[size_t(i)];
    const int end = h.v1, next = h.e1, t = h.h;
    const int second = int(edges.size());
    if (material) {
        const MaterialWords former = edgeAttributes[size_t(i)];
        edgeAttributes[size_t(i)] = *material;
        addEdgeSharpWithAttribute(b, end, i, next, border ? -1 : second + 1, h.f, sharp, former);
    } else {
        addEdgeSharp(b, end, i, next, border ? -1 : second + 1, h.f, sharp);
    }
    edges[size_t(next)].e0 = second;
    if (verts[size_t(end)].e == i)
        verts[size_t(end)].e = second;
    h.v1 = b;
    h.e1 = second;
    if (border) {
        triangleCount += 1;
        return b;
    }
    MeshEdge& twin = edges[size_t(t)];
    const int before = twin.e0;
    if (material) {
        const MaterialWords twinMaterial =
            sharp ? Material::midpoint(edgeAttributes[size_t(before)], edgeAttributes[size_t(t)]) : *material;
        addEdgeSharpWithAttribute(twin.v0, b, before, t, second, twin.f, sharp, twinMaterial);
    } else {
        addEdgeSharp(twin.v0, b, before, t, second, twin.f, sharp);
    }
    const int twinHalf = int(edges.size()) - 1;
    edges[size_t(before)].e1 = twinHalf;
    twin.e0 = twinHalf;
    twin.v0 = b;
    triangleCount += 2;
    return b;
}

// The face's loop, now of old corners and edge points alternately, from a half-edge that starts at
// an old corner: ring[2k] runs P_k -> E_k, ring[2k+1] E_k -> P_k+1. Returns the corner count.
int Mesh::gatherRing(int face, int oldVertices, int* ring) const
{
    int start = faces[size_t(face)].e;
    if (edges[size_t(start)].v0 >= oldVertices)
        start = edges[size_t(start)].e1;
    int n = 0;
    forEachLoopEdge(*this, start, [&](int k) { ring[n++] = k; });
    return n / 2;
}

// Three corner triangles (E_k-1, P_k, E_k), appended in ring order, and the middle triangle of the
// edge points in the face's own record. Inner half-edge c_k runs E_k -> E_k-1 in corner triangle k,
// its twin m_k E_k-1 -> E_k in the middle one; each takes the material of the ring half-edge
// ending at the same edge point.
void Mesh::splitTriangle(int face, int oldVertices, int* ring, bool withMaterials)
{
    gatherRing(face, oldVertices, ring);
    const int o = int(edges.size()), firstFace = int(faces.size());
    const MeshFace source = faces[size_t(face)];
    auto c = [o](int k) { return o + 2 * ((k + 3) % 3); };
    auto m = [o](int k) { return o + 2 * ((k + 3) % 3) + 1; };
    auto r = [ring](int j) { return ring[(j + 6) % 6]; };
    for (int k = 0; k < 3; ++k) {
        const int toEdgePoint = r(2 * k), fromEdgePoint = r(2 * k - 1);
        const int ek = edges[size_t(toEdgePoint)].v1, before = edges[size_t(fromEdgePoint)].v0;
        const MaterialWords endingBefore =
            withMaterials ? edgeAttributes[size_t(r(2 * k - 2))] : Material::DEFAULT_WORDS;
        const MaterialWords endingHere = withMaterials ? edgeAttributes[size_t(toEdgePoint)] : Material::DEFAULT_WORDS;
        addEdgeWithAttribute(ek, before, toEdgePoint, fromEdgePoint, m(k), firstFace + k, endingBefore);
        addEdgeWithAttribute(before, ek, m(k - 1), m(k + 1), c(k), face, endingHere);
    }
    for (int k = 0; k < 3; ++k) {
        const int toEdgePoint = r(2 * k), fromEdgePoint = r(2 * k - 1);
        edges[size_t(toEdgePoint)].e1 = c(k);
        edges[size_t(fromEdgePoint)].e0 = c(k);
        edges[size_t(toEdgePoint)].f = firstFace + k;
        edges[size_t(fromEdgePoint)].f = firstFace + k;
        addFaceRecord(toEdgePoint, source.c, source.p);
    }
    faces[size_t(face)].e = m(0);
}

// n quads (P_k, E_k, F, E_k-1); the first keeps the face's record, the others are appended in ring
// order. Spoke a_k runs E_k -> F in quad k, b_k F -> E_k in quad k+1.
void Mesh::splitIntoQuads(int face, int oldVertices, const FacePoint& centre, int* ring, bool withMaterials)
{
    const int n = gatherRing(face, oldVertices, ring);
    const int o = int(edges.size()), firstFace = int(faces.size());
    const MeshFace source = faces[size_t(face)];
    auto quad = [&](int k) {
        k = (k + n) % n;
        return k == 0 ? face : firstFace + k - 1;
    };
    auto a = [o, n](int k) { return o + 2 * ((k + n) % n); };
    auto b = [o, n](int k) { return o + 2 * ((k + n) % n) + 1; };
    for (int k = 0; k < n; ++k) {
        const int toEdgePoint = ring[2 * k];
        const int ek = edges[size_t(toEdgePoint)].v1;
        const MaterialWords spokeIn = withMaterials ? centre.material : Material::DEFAULT_WORDS;
        const MaterialWords spokeOut = withMaterials ? edgeAttributes[size_t(toEdgePoint)] : Material::DEFAULT_WORDS;
        addEdgeWithAttribute(ek, centre.vertex, toEdgePoint, b(k - 1), b(k), quad(k), spokeIn);
        addEdgeWithAttribute(centre.vertex, ek, a(k + 1), ring[2 * k + 1], a(k), quad(k + 1), spokeOut);
    }
    for (int k = 0; k < n; ++k) {
        edges[size_t(ring[2 * k])].e1 = a(k);
        edges[size_t(ring[2 * k])].f = quad(k);
        edges[size_t(ring[2 * k + 1])].e0 = b(k);
        edges[size_t(ring[2 * k + 1])].f = quad(k + 1);
        if (k > 0)
            addFaceRecord(ring[2 * k], source.c, source.p);
    }
    faces[size_t(face)].e = ring[0];
    verts[size_t(centre.vertex)].e = a(0);
    triangleCount += 2;
}

// Corners stay; sharp vertices move halfway to the mean of their sharp neighbours; any other
// vertex of valence n becomes (1 - 3/n) v + (2 sum of the starts of its incoming half-edges + sum
// of the ends of its outgoing ones) / n^2. The neighbours are all new vertices, so the order of
// the moves does not matter.
void Mesh::smoothOldVertex(int index)
{
    MeshVertex& v = verts[size_t(index)];
    if (!v.active() || v.corner())
        return;
    if (v.sharp()) {
        v.pos = (v.pos + smoothedPosition(v)) / 2.0f;
        return;
    }
    vec3 starts, ends;
    int n = 0;
    forEachFanEdge(*this, v.e, [&](int k) {
        const MeshEdge& in = edges[size_t(k)];
        starts += verts[size_t(in.v0)].pos;
        ends += verts[size_t(edges[size_t(in.e1)].v1)].pos;
        ++n;
    });
    if (n == 0)
        return;
    const float valence = float(n);
    v.pos = v.pos * (1.0f - 3.0f / valence) + (starts * 2.0f + ends) / (valence * valence);
}

} // namespace tav
