// Vertex start half-edges and the sharp, corner and border flags derived from the fans.

#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshWalks.h"

namespace tav {

using mesh_walks::previousInFan;

// Walks backwards around the vertex from its e: a border ends the walk there, a sharp half-edge is
// remembered (the last one met wins), a closed fan ends back at the start. The corner flag is only
// kept or cleared here, never found; classifyVertex finds corners. `walked` counts the half-edges
// the walk met: the whole fan when it is closed.
int Mesh::startFan(int vertex, size_t& walked)
{
    MeshVertex& v = verts[size_t(vertex)];
    const bool wasCorner = v.corner();
    v.setSharp(false);
    v.setCorner(false);
    walked = 0;
    const int start = v.e;
    if (start < 0)
        return -1;
    for (int k = start;;) {
        ++walked;
        if (edges[size_t(k)].border()) {
            v.e = k;
            v.setSharp(true);
            v.setBorder(true);
            v.setCorner(wasCorner);
            return k;
        }
        if (edges[size_t(k)].sharp()) {
            v.e = k;
            v.setSharp(true);
            v.setCorner(wasCorner);
        }
        k = previousInFan(*this, k);
        if (k == start) {
            v.setBorder(false);
            return v.e;
        }
        TAV_ASSERT(walked <= edges.size());
    }
}

int Mesh::updateVertexStart(int vertex)
{
    size_t walked = 0;
    return startFan(vertex, walked);
}

// Counts the sharp and border edges around a sharp vertex, starting with its e (sharp or a border
// when the vertex is sharp) and walking forwards; a third one makes the vertex a corner.
size_t Mesh::classifyVertex(int index)
{
    MeshVertex& v = verts[size_t(index)];
    size_t walked = 0;
    startFan(index, walked);
    if (v.e < 0)
        return 0;
    if (v.sharp() && !v.corner()) {
        const MeshEdge& first = edges[size_t(v.e)];
        int count = first.sharp() || first.border() ? 1 : 0;
        size_t steps = 0;
        for (int k = v.e;;) {
            const MeshEdge& next = edges[size_t(edges[size_t(k)].e1)];
            const int twin = next.h;
            if (twin == v.e)
                break;
            if (next.sharp() || twin < 0) {
                if (++count > 2) {
                    v.setCorner(true);
                    break;
                }
            }
            if (twin < 0)
                break;
            k = twin;
            TAV_ASSERT(++steps <= edges.size());
        }
    }
    if (!v.border())
        return walked;
    // The backwards walk stopped at the border: count the open fan from there.
    size_t fan = 0;
    mesh_walks::forEachFanEdge(*this, v.e, [&fan](int) { ++fan; });
    return fan;
}

void Mesh::classifyVertices()
{
    for (size_t index = 0; index < verts.size(); ++index)
        if (verts[index].active())
            classifyVertex(int(index));
}

} // namespace tav
