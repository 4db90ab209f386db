// Staging and upload of the per-corner draw streams (see MeshDrawBuffers.h).

#include "Scene/Elements/Mesh/MeshDrawBuffers.h"

#include "Communicate.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <climits>
#include <cstring>
#include <vector>

namespace tav::mesh_draw {

namespace {

struct Stream {
    int buffer;
    size_t bytes;  // per corner
    size_t offset; // of its region in the staging memory
};

// Visits the corners of every face's fan in face order: visit(corner, vertex, halfEdge, face), where
// halfEdge is the face's half-edge that ends at the corner (for the apex: the one before the first).
// Stops before a triangle that would pass maxCorners; returns the number of corners visited.
template <class Visit>
size_t forEachCorner(const Mesh& mesh, size_t maxCorners, Visit visit)
{
    size_t corner = 0;
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        const int first = mesh.faces[f].e;
        if (first < 0)
            continue;
        const int apex = mesh.edges[size_t(first)].v0;
        const int apexEdge = mesh.edges[size_t(first)].e0;
        size_t steps = 0;
        for (int h = first; steps++ < mesh.edges.size();) {
            const MeshEdge& e = mesh.edges[size_t(h)];
            const MeshEdge& next = mesh.edges[size_t(e.e1)];
            if (next.e1 == first || e.e1 == first)
                break;
            if (corner + 3 > maxCorners)
                return corner;
            visit(corner++, apex, apexEdge, f);
            visit(corner++, e.v1, h, f);
            visit(corner++, next.v1, e.e1, f);
            h = e.e1;
        }
    }
    return corner;
}

void writeCorner(std::byte* to, int buffer, const Mesh& mesh, const Sources& sources, int vertex, int halfEdge,
                 size_t face)
{
    switch (buffer) {
    case 0: {
        const vec3& p = sources.positions ? sources.positions[vertex] : mesh.verts[size_t(vertex)].pos;
        const float xyz[3] = {p.x, p.y, p.z};
        std::memcpy(to, xyz, sizeof xyz);
        break;
    }
    case 1: std::memcpy(to, &mesh.edges[size_t(halfEdge)].normal, sizeof(uint32_t)); break;
    case 2: {
        const MeshFace& record = mesh.faces[face];
        const int32_t ids[3] = {record.c, record.p, int32_t(face)};
        std::memcpy(to, ids, sizeof ids);
        break;
    }
    default: {
        // A type-1 mesh whose list is out of step (a paint stroke switched the type) shows the default.
        const MaterialWords& m = sources.materials          ? sources.materials[halfEdge]
            : size_t(halfEdge) < mesh.edgeAttributes.size() ? mesh.edgeAttributes[size_t(halfEdge)]
                                                            : Material::DEFAULT_WORDS;
        std::memcpy(to, m.data(), sizeof m);
        break;
    }
    }
}

// One walk writing every stream into its own region.
size_t stageSideBySide(Mesh& mesh, const std::vector<Stream>& streams, const Sources& sources, size_t corners,
                       std::byte* staging)
{
    const size_t written = forEachCorner(mesh, corners, [&](size_t c, int vertex, int halfEdge, size_t face) {
        for (const Stream& s : streams)
            writeCorner(staging + s.offset + c * s.bytes, s.buffer, mesh, sources, vertex, halfEdge, face);
    });
    for (const Stream& s : streams)
        mesh.buffers[size_t(s.buffer)]->upload(staging + s.offset, int(written * s.bytes));
    return written;
}

// One walk for one stream, uploaded whenever the staging memory is full.
size_t stageInParts(Mesh& mesh, const Stream& s, const Sources& sources, size_t corners, std::byte* staging,
                    size_t stagingBytes)
{
    VertexBuffer& buffer = *mesh.buffers[size_t(s.buffer)];
    const size_t partCorners = stagingBytes / s.bytes;
    if (corners <= partCorners)
        return stageSideBySide(mesh, {{s.buffer, s.bytes, 0}}, sources, corners, staging);
    buffer.reserve(int(corners * s.bytes));
    size_t partStart = 0;
    const size_t written = forEachCorner(mesh, corners, [&](size_t c, int vertex, int halfEdge, size_t face) {
        if (c - partStart == partCorners) {
            buffer.uploadPart(int(partStart * s.bytes), staging, int(partCorners * s.bytes));
            partStart = c;
        }
        writeCorner(staging + (c - partStart) * s.bytes, s.buffer, mesh, sources, vertex, halfEdge, face);
    });
    if (written > partStart)
        buffer.uploadPart(int(partStart * s.bytes), staging, int((written - partStart) * s.bytes));
    buffer.dirty = false;
    return written;
}

} // namespace

void buildStreams(Mesh& mesh, unsigned buffers, const Sources& sources, std::byte* staging, size_t stagingBytes)
{
    const size_t corners = 3 * size_t(std::max(mesh.triangleCount, 0));
    std::vector<Stream> streams;
    size_t bytesPerCorner = 0;
    for (int k = 0; k < 4; ++k) {
        if (!(buffers & (1u << k)) || !mesh.buffers[size_t(k)]->dirty)
            continue;
        streams.push_back({k, CORNER_BYTES[k], bytesPerCorner * corners});
        bytesPerCorner += CORNER_BYTES[k];
    }
    if (streams.empty())
        return;
    if (corners * CORNER_BYTES[3] > size_t(INT_MAX)) {
        Communicate::instance().log("The mesh has too many triangles to draw.", Communicate::Error);
        mesh.setDrawVertexCount(0);
        return;
    }
    size_t written = 0;
    if (bytesPerCorner * corners <= stagingBytes) {
        written = stageSideBySide(mesh, streams, sources, corners, staging);
    } else {
        for (const Stream& s : streams)
            written = stageInParts(mesh, s, sources, corners, staging, stagingBytes);
    }
    mesh.setDrawVertexCount(int(written));
}

} // namespace tav::mesh_draw
