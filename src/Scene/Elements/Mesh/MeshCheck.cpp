// The invariants of a finished mesh, as a diagnostic: every condition is tested in a fixed order
// and the first that fails is returned as text, after the record it concerns ("half-edge 12: ...").
// Indices are range-checked before they are followed, so a corrupted mesh is reported, never read
// out of bounds.

#include "Scene/Elements/Mesh/Mesh.h"

#include <cmath>
#include <string>

namespace tav {

namespace {

std::string failure(const char* record, size_t index, const char* condition)
{
    return std::string(record) + " " + std::to_string(index) + ": " + condition;
}

} // namespace

// Tests the condition for the record `record` number `index` of the enclosing loop.
#define TAV_MESH_CHECK(condition, text) \
    if (!(condition))                   \
        return failure(record, index, text);

std::string Mesh::check() const
{
    const char* record = "face";
    for (size_t index = 0; index < faces.size(); ++index) {
        const MeshFace& F = faces[index];
        if (!F.active())
            continue;
        TAV_MESH_CHECK(isRecordIndex(F.e, edges.size()), "faces[i].e < edges.size()")
        TAV_MESH_CHECK(edges[size_t(F.e)].active(), "edges[faces[i].e].active()")
        TAV_MESH_CHECK(edges[size_t(F.e)].f == int(index), "edges[faces[i].e].f == i")
    }
    record = "half-edge";
    for (size_t index = 0; index < edges.size(); ++index) {
        const int i = int(index);
        const MeshEdge& E = edges[index];
        if (!E.active())
            continue;
        TAV_MESH_CHECK(isRecordIndex(E.v0, verts.size()) && verts[size_t(E.v0)].active(), "verts[E.v0].active()")
        TAV_MESH_CHECK(isRecordIndex(E.v1, verts.size()) && verts[size_t(E.v1)].active(), "verts[E.v1].active()")
        TAV_MESH_CHECK(isRecordIndex(E.e0, edges.size()) && edges[size_t(E.e0)].active(), "edges[E.e0].active()")
        TAV_MESH_CHECK(isRecordIndex(E.e1, edges.size()) && edges[size_t(E.e1)].active(), "edges[E.e1].active()")
        TAV_MESH_CHECK(E.border() || isRecordIndex(E.h, edges.size()), "E.border() || E.h < edges.size()")
        TAV_MESH_CHECK(isRecordIndex(E.f, faces.size()) && faces[size_t(E.f)].active(), "faces[E.f].active()")
        const MeshFace& face = faces[size_t(E.f)];
        if (!E.border()) {
            const MeshEdge& twin = edges[size_t(E.h)];
            TAV_MESH_CHECK(twin.active(), "edges[E.h].active()")
            TAV_MESH_CHECK(twin.h == i, "edges[E.h].h == i")
            TAV_MESH_CHECK(twin.v0 == E.v1, "edges[E.h].v0 == E.v1")
            TAV_MESH_CHECK(twin.v1 == E.v0, "edges[E.h].v1 == E.v0")
            TAV_MESH_CHECK(twin.sharp() == E.sharp(), "edges[E.h].sharp() == E.sharp()")
            TAV_MESH_CHECK(isRecordIndex(twin.f, faces.size()), "edges[E.h].f < faces.size()")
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
    record = "vertex";
    for (size_t index = 0; index < verts.size(); ++index) {
        const MeshVertex& V = verts[index];
        if (!V.active())
            continue;
        TAV_MESH_CHECK(std::isfinite(V.pos.x) && std::isfinite(V.pos.y) && std::isfinite(V.pos.z),
                       "verts[i].pos finite")
        TAV_MESH_CHECK(isRecordIndex(V.e, edges.size()) && edges[size_t(V.e)].active(), "edges[V.e].active()")
        TAV_MESH_CHECK(edges[size_t(V.e)].v1 == int(index), "edges[V.e].v1 == i")
    }
    return {};
}

#undef TAV_MESH_CHECK

} // namespace tav
