// The vertex smoothing kernel: the position a vertex moves toward when the mesh is smoothed, when
// a subdivision moves a sharp old vertex, and under the smoothing brush (there read from the
// stroke's working positions). Corners stay; a sharp vertex follows its neighbours across sharp or
// border edges (a sharp line), and only while it has at most two; any other vertex goes to the
// mean of its one ring.

#include "Memory/ScratchArray.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshWalks.h"

namespace tav {

using mesh_walks::forEachFanEdge;

namespace {

// position(vertex index) gives the positions to average; own is the vertex's own position.
template <class Position>
vec3 smoothTarget(const Mesh& mesh, const MeshVertex& v, const vec3& own, Position position)
{
    if (v.corner() || v.e < 0)
        return own;
    vec3 sum;
    int count = 0;
    if (!v.sharp()) {
        forEachFanEdge(mesh, v.e, [&](int k) {
            sum += position(mesh.edges[size_t(k)].v0);
            ++count;
        });
        return count > 0 ? sum / float(count) : own;
    }
    const MeshEdge& first = mesh.edges[size_t(v.e)];
    if (first.sharp() || first.border()) {
        sum += position(first.v0);
        ++count;
    }
    size_t steps = 0;
    for (int k = v.e; ++steps <= mesh.edges.size();) {
        const MeshEdge& out = mesh.edges[size_t(mesh.edges[size_t(k)].e1)];
        if (out.h == v.e)
            break;
        if (out.sharp() || out.border()) {
            if (++count > 2)
                return own;
            sum += position(out.v1);
        }
        if (out.border())
            break;
        k = out.h;
    }
    // A vertex flagged sharp without a sharp neighbour (never in a repaired mesh) stays.
    return count > 0 ? sum / float(count) : own;
}

} // namespace

vec3 Mesh::smoothedPosition(const MeshVertex& vertex) const
{
    return smoothTarget(*this, vertex, vertex.pos, [this](int k) { return verts[size_t(k)].pos; });
}

vec3 Mesh::smoothedPosition(int index) const
{
    const vec3* working = workingPositions();
    if (!working)
        return smoothedPosition(verts[size_t(index)]);
    return smoothTarget(*this, verts[size_t(index)], working[index], [working](int k) { return working[k]; });
}

void Mesh::smooth(float factor)
{
    ScratchArray<vec3, ScratchPad0> targets(verts.size());
    for (size_t i = 0; i < verts.size(); ++i)
        targets[i] = smoothedPosition(verts[i]);
    for (size_t i = 0; i < verts.size(); ++i)
        verts[i].pos += (targets[i] - verts[i].pos) * factor;
}

} // namespace tav
