// Face centres and normals, the corner normals of the wedges between sharp edges, and the sharp
// edges marked by an angle.
//
// A corner's normal is stored in the half-edge that ends at the corner. Around a vertex the faces
// between two sharp edges (a wedge) share one averaged normal; the walk of a fan starts at the
// vertex's e, which repair leaves at a border or sharp half-edge, so wedges start right after a
// sharp edge.

#include "Math/PolygonNormal.h"
#include "Memory/ScratchArray.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshWalks.h"
#include "Scene/Elements/Mesh/PackedNormal.h"

#include <cmath>

namespace tav {

using mesh_walks::forEachFanEdge;
using mesh_walks::forEachLoopEdge;

namespace {

constexpr double DEGREE = 0.017453292519943295;

} // namespace

void Mesh::updateNormals()
{
    if (!geometryChanged)
        return;
    const bool newNormals = !keepNormals;
    // One face normal per face record; the pad holds 22 million, the heap the rest.
    ScratchArray<vec3, ScratchPad0> faceNormals(newNormals ? faces.size() : 0);
    for (size_t f = 0; f < faces.size(); ++f) {
        MeshFace& face = faces[f];
        vec3 sum;
        FanNormal<float> fan;
        int corners = 0;
        forEachLoopEdge(*this, face.e, [&](int k) {
            const vec3& p = verts[size_t(edges[size_t(k)].v0)].pos;
            sum += p;
            fan.add(p);
            ++corners;
        });
        const vec3 centre = corners > 0 ? sum * (1.0f / float(corners)) : sum;
        face.centre = Half3{floatToHalf(centre.x), floatToHalf(centre.y), floatToHalf(centre.z)};
        if (newNormals) {
            faceNormals[f] = fan.normal();
            face.normal = packNormal(faceNormals[f]);
        }
    }
    if (newNormals)
        for (const MeshVertex& v : verts)
            if (v.active())
                updateVertexNormals(v, faceNormals.data());
    bounds = boundingBox(mat34());
    geometryChanged = 1;
    buffers[1]->dirty = true;
    keepNormals = 0;
}

// Writes the normal into the wedge's half-edges, from its first incoming half-edge to its last.
void Mesh::writeWedgeNormal(int first, int last, uint32_t normal)
{
    forEachFanEdge(*this, first, [&](int k) {
        edges[size_t(k)].normal = normal;
        return k != last;
    });
}

void Mesh::updateVertexNormals(const MeshVertex& vertex, const vec3* faceNormals)
{
    const int start = vertex.e;
    if (start < 0)
        return;
    vec3 sum;
    int wedgeStart = start;
    int previousFace = -1;
    size_t steps = 0;
    for (int r = start;;) {
        const MeshEdge& in = edges[size_t(r)];
        if (in.f != previousFace && in.f >= 0)
            sum += faceNormals[in.f];
        previousFace = in.f;
        const MeshEdge& next = edges[size_t(in.e1)];
        const int across = next.h;
        if (next.sharp() || across < 0 || across == start) {
            writeWedgeNormal(wedgeStart, r, packNormal(normalizedVec3f(sum)));
            if (across < 0 || across == start)
                return;
            sum = vec3();
            wedgeStart = across;
        }
        r = across;
        TAV_ASSERT(++steps <= edges.size());
    }
}

void Mesh::setVertexNormal(const MeshVertex& vertex, const vec3& normal)
{
    const uint32_t word = packNormal(normal);
    forEachFanEdge(*this, vertex.e, [&](int k) { edges[size_t(k)].normal = word; });
}

dvec3 Mesh::faceNormal(const MeshFace& face) const
{
    FanNormal<double> fan;
    forEachLoopEdge(*this, face.e, [&](int k) { fan.add(dvec3(verts[size_t(edges[size_t(k)].v0)].pos)); });
    return fan.normal();
}

std::deque<dvec3> Mesh::computeFaceNormals() const
{
    std::deque<dvec3> normals(faces.size());
    size_t k = 0;
    for (const MeshFace& face : faces)
        if (face.active())
            normals[k++] = faceNormal(face);
    return normals;
}

void Mesh::markSharpEdgesByAngle(float angle)
{
    if (angle == 0.0f) {
        for (MeshVertex& v : verts)
            v.setSharp(true);
        for (MeshEdge& e : edges)
            e.setSharp(true);
    } else {
        const double c = std::cos(double(angle) * DEGREE);
        const std::deque<dvec3> normals = computeFaceNormals();
        for (MeshVertex& v : verts) {
            v.setSharp(false);
            v.setCorner(false);
        }
        for (MeshEdge& e : edges)
            e.setSharp(false);
        for (size_t i = 0; i < edges.size(); ++i) {
            MeshEdge& e = edges[i];
            const bool creased =
                e.h >= 0 && int(i) < e.h && c > dot(normals[size_t(e.f)], normals[size_t(edges[size_t(e.h)].f)]);
            if (e.h >= 0 && !creased)
                continue;
            e.setSharp(true);
            verts[size_t(e.v0)].setSharp(true);
            verts[size_t(e.v1)].setSharp(true);
            if (e.h >= 0)
                edges[size_t(e.h)].setSharp(true);
        }
    }
    classifyVertices();
    updateComponentsAndPatches();
    geometryChanged = 1;
    buffers[1]->dirty = true;
}

void Mesh::clearSharpEdges()
{
    for (MeshVertex& v : verts) {
        if (!v.border()) {
            v.setSharp(false);
            v.setCorner(false);
        }
    }
    for (MeshEdge& e : edges)
        e.setSharp(false);
    updateComponentsAndPatches();
    geometryChanged = 1;
    buffers[1]->dirty = true;
}

int Mesh::sharpStartEdge(int k) const
{
    const MeshVertex& v = verts[size_t(edges[size_t(k)].v1)];
    if (!v.sharp())
        return v.e;
    size_t steps = 0;
    for (int j = k;;) {
        const MeshEdge& e = edges[size_t(j)];
        if (e.sharp() || e.border())
            return j;
        j = edges[size_t(e.h)].e0;
        // A vertex flagged sharp without a sharp half-edge in this fan: its e names the wedge.
        if (j == k || ++steps > edges.size())
            return v.e;
    }
}

std::vector<int> Mesh::vertexNormalEdges(const MeshVertex& vertex) const
{
    if (!vertex.sharp())
        return {vertex.e};
    std::vector<int> starts;
    forEachFanEdge(*this, vertex.e, [&](int k) {
        const MeshEdge& e = edges[size_t(k)];
        if (e.sharp() || e.border())
            starts.push_back(k);
    });
    return starts;
}

} // namespace tav
