// The invariants of a finished mesh, as a diagnostic: every condition is tested in a fixed order
// and the first that fails is returned as text. Indices are range-checked before they are followed,
// so a corrupted mesh is reported, never read out of bounds.

#include "Scene/Elements/Mesh/Mesh.h"

namespace tav {

namespace {

template <class Records>
bool inRange(int index, const Records& records)
{
    return index >= 0 && size_t(index) < records.size();
}

} // namespace

#define TAV_MESH_CHECK(condition, text) \
    if (!(condition))                   \
        return text;

std::string Mesh::check() const
{
    for (size_t face = 0; face < faces.size(); ++face) {
        const MeshFace& F = faces[face];
        if (!F.active())
            continue;
        TAV_MESH_CHECK(inRange(F.e, edges), "faces[i].e < edges.size()")
        TAV_MESH_CHECK(edges[size_t(F.e)].active(), "edges[faces[i].e].active()")
        TAV_MESH_CHECK(edges[size_t(F.e)].f == int(face), "edges[faces[i].e].f == i")
    }
    for (size_t index = 0; index < edges.size(); ++index) {
        const int i = int(index);
        const MeshEdge& E = edges[index];
        if (!E.active())
            continue;
        TAV_MESH_CHECK(inRange(E.v0, verts) && verts[size_t(E.v0)].active(), "verts[E.v0].active()")
        TAV_MESH_CHECK(inRange(E.v1, verts) && verts[size_t(E.v1)].active(), "verts[E.v1].active()")
        TAV_MESH_CHECK(inRange(E.e0, edges) && edges[size_t(E.e0)].active(), "edges[E.e0].active()")
        TAV_MESH_CHECK(inRange(E.e1, edges) && edges[size_t(E.e1)].active(), "edges[E.e1].active()")
        TAV_MESH_CHECK(E.border() || inRange(E.h, edges), "E.border() || E.h < edges.size()")
        TAV_MESH_CHECK(inRange(E.f, faces) && faces[size_t(E.f)].active(), "faces[E.f].active()")
        const MeshFace& face = faces[size_t(E.f)];
        if (!E.border()) {
            const MeshEdge& twin = edges[size_t(E.h)];
            TAV_MESH_CHECK(twin.active(), "edges[E.h].active()")
            TAV_MESH_CHECK(twin.h == i, "edges[E.h].h == i")
            TAV_MESH_CHECK(twin.v0 == E.v1, "edges[E.h].v0 == E.v1")
            TAV_MESH_CHECK(twin.v1 == E.v0, "edges[E.h].v1 == E.v0")
            TAV_MESH_CHECK(twin.sharp() == E.sharp(), "edges[E.h].sharp() == E.sharp()")
            TAV_MESH_CHECK(inRange(twin.f, faces), "edges[E.h].f < faces.size()")
            const MeshFace& across = faces[size_t(twin.f)];
            // Patches end at sharp edges: only a smooth side joins one patch.
            TAV_MESH_CHECK(E.sharp() || face.p == across.p, "faces[E.f].p == faces[edges[E.h].f].p")
            TAV_MESH_CHECK(face.c == across.c, "faces[E.f].c == faces[edges[E.h].f].c")
        }
        const MeshEdge& next = edges[size_t(E.e1)];
        const MeshEdge& previous = edges[size_t(E.e0)];
        TAV_MESH_CHECK(next.e0 == i, "edges[E.e1].e0 == i")
        TAV_MESH_CHECK(previous.e1 == i, "edges[E.e0].e1 == i")
        TAV_MESH_CHECK(next.v0 == E.v1, "edges[E.e1].v0 == E.v1")
        TAV_MESH_CHECK(previous.v1 == E.v0, "edges[E.e0].v1 == E.v0")
        TAV_MESH_CHECK(next.f == E.f, "edges[E.e1].f == E.f")
        TAV_MESH_CHECK(E.v0 != E.v1, "E.v0 != E.v1")
    }
    for (size_t vertex = 0; vertex < verts.size(); ++vertex) {
        const MeshVertex& V = verts[vertex];
        if (!V.active())
            continue;
        TAV_MESH_CHECK(inRange(V.e, edges) && edges[size_t(V.e)].active(), "edges[V.e].active()")
        TAV_MESH_CHECK(edges[size_t(V.e)].v1 == int(vertex), "edges[V.e].v1 == i")
    }
    return {};
}

#undef TAV_MESH_CHECK

} // namespace tav
