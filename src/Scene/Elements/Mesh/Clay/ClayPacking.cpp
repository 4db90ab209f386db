/*
 * Turns the half-edge mesh into the flat tables the clay uploads: one texel per record, with links
 * stored as packed texel addresses. The layout fixes the texture widths, and every packer must be
 * given the same one, because an address is meaningful just for the width it was made with.
 * Triangles are counted before the corner list is written, so the caller can reserve memory. The
 * walks over the mesh check links and bound their steps, so a broken loop still ends.
 */
#include "Scene/Elements/Mesh/Clay/ClayPacking.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace tav {

namespace {

// The budget is 268,435,456 bytes. At 24 bytes a triangle it admits 11,184,810 triangles.
constexpr size_t CLAY_STAGING_BYTES = size_t(256) << 20;
constexpr size_t CORNER_BYTES_PER_TRIANGLE = 3 * 2 * sizeof(int32_t);

// Vertex flag bits and the reference bits they become in "VertsInfo".
struct VertexFlagBit {
    uint8_t flag;
    uint32_t bit;
};
constexpr VertexFlagBit VERTEX_FLAG_BITS[] = {
    {0x02, CLAY_SHARP}, {0x04, CLAY_ANCHOR}, {0x08, 0x20000000u}, {0x10, 0x10000000u}};

// A border half-edge counts as sharp even if it is not marked so.
uint32_t sharpBit(const MeshEdge& e) { return e.sharp() || e.border() ? CLAY_SHARP : 0u; }

bool hasLoop(const Mesh& mesh, const MeshFace& face) { return isRecordIndex(face.e, mesh.edges.size()); }

// Sides of the face's loop, counted along the next links; a loop that does not close stops after
// every half-edge has been counted once.
size_t loopSides(const Mesh& mesh, const MeshFace& face)
{
    // Starts at 1 for the face's own half-edge. In a triangle the walk steps over two more and
    // returns to the start, giving 3.
    size_t sides = 1;
    for (int e = mesh.edges[size_t(face.e)].e1;
         e != face.e && isRecordIndex(e, mesh.edges.size()) && sides <= mesh.edges.size(); e = mesh.edges[size_t(e)].e1)
        ++sides;
    return sides;
}

void fillPadding(uint32_t* out, size_t from, size_t to, size_t channels, uint32_t value)
{
    std::fill(out + from * channels, out + to * channels, value);
}

} // namespace

// Ten records give floor(3.16) = 3, made even as 4, and a height of (10 + 3) / 4 = 3, so 12 texels
// of which two are padding.
ClayTextureSize clayTextureSize(size_t records)
{
    int width = int(std::floor(std::sqrt(double(records))));
    // These two loops correct a square root that rounding in double has pushed off by one, so the
    // width is the exact integer root.
    while (size_t(width) * size_t(width) > records)
        --width;
    while (size_t(width + 1) * size_t(width + 1) <= records)
        ++width;
    if (width % 2 != 0)
        ++width;
    // Matters for zero records alone: the width becomes 2, which keeps the division below valid,
    // and the height is 0.
    width = std::max(width, 2);
    return {width, int((records + size_t(width) - 1) / size_t(width))};
}

uint32_t clayPackedIndex(int index, int width)
{
    if (index < 0)
        return CLAY_NO_RECORD;
    // Index 9 at width 4 is column 1, row 2, packed as 1 | 2 << 14 = 32769. Column and row must
    // each stay below 16384, or they would run into the neighbouring bits.
    return uint32_t(index % width) | uint32_t(index / width) << 14;
}

ClayLayout::ClayLayout(const Mesh& mesh)
    : vertices(clayTextureSize(mesh.verts.size())), halfEdges(clayTextureSize(mesh.edges.size())),
      faces(clayTextureSize(mesh.faces.size()))
{
}

// Each table is tested alone, since they occupy the pad in turn and not together. The budget is
// divided instead of multiplying the counts, so a large triangle count cannot wrap around.
bool clayMirrorFits(size_t vertices, size_t halfEdges, size_t triangles)
{
    if (vertices == 0 || halfEdges == 0)
        return false;
    const size_t vertexTexels = clayTextureSize(vertices).texels(), edgeTexels = clayTextureSize(halfEdges).texels();
    return vertexTexels <= CLAY_STAGING_BYTES / (3 * sizeof(float))
        && edgeTexels <= CLAY_STAGING_BYTES / (4 * sizeof(uint32_t))
        && triangles <= CLAY_STAGING_BYTES / CORNER_BYTES_PER_TRIANGLE;
}

void packVertsInfo(const Mesh& mesh, const ClayLayout& layout, uint32_t* out)
{
    const size_t n = mesh.verts.size();
    for (size_t i = 0; i < n; ++i) {
        const MeshVertex& v = mesh.verts[i];
        // A vertex with a negative half-edge index keeps its flags: with flag 0x02 alone the word
        // is 0x8fffffff, which still differs from the padding.
        uint32_t word = clayPackedIndex(v.e, layout.halfEdges.width);
        for (const VertexFlagBit& f : VERTEX_FLAG_BITS)
            if (v.hasFlag(f.flag))
                word |= f.bit;
        out[i] = word;
    }
    fillPadding(out, n, layout.vertices.texels(), 1, CLAY_INVALID);
}

void packPositions(const Mesh& mesh, const ClayLayout& layout, float* out)
{
    const size_t n = mesh.verts.size();
    for (size_t i = 0; i < n; ++i) {
        const vec3& p = mesh.verts[i].pos;
        out[3 * i] = p.x;
        out[3 * i + 1] = p.y;
        out[3 * i + 2] = p.z;
    }
    std::fill(out + 3 * n, out + 3 * layout.vertices.texels(), 0.0f);
}

void packEdgesVE(const Mesh& mesh, const ClayLayout& layout, uint32_t* out)
{
    // Vertex references use the vertex width and half-edge references the half-edge width; mixing
    // them would point to the wrong texel.
    const int vw = layout.vertices.width, ew = layout.halfEdges.width;
    const size_t n = mesh.edges.size();
    for (size_t i = 0; i < n; ++i) {
        const MeshEdge& e = mesh.edges[i];
        const uint32_t s = sharpBit(e);
        uint32_t* t = out + 4 * i;
        t[0] = clayPackedIndex(e.v0, vw) | s;
        t[1] = clayPackedIndex(e.v1, vw) | s;
        t[2] = clayPackedIndex(e.e0, ew);
        t[3] = clayPackedIndex(e.e1, ew);
    }
    fillPadding(out, n, layout.halfEdges.texels(), 4, CLAY_INVALID);
}

void packEdgesHFE(const Mesh& mesh, const ClayLayout& layout, uint32_t* out)
{
    const int ew = layout.halfEdges.width, fw = layout.faces.width;
    const size_t n = mesh.edges.size();
    for (size_t i = 0; i < n; ++i) {
        const MeshEdge& e = mesh.edges[i];
        const uint32_t s = sharpBit(e);
        // Guards the lookups below: the next half-edge is used as an array index, so it must
        // exist.
        const bool linked = isRecordIndex(e.e1, n) && isRecordIndex(e.v1, mesh.verts.size());
        uint32_t* t = out + 4 * i;
        // For a border half-edge the stored twin is ignored and -1 gives the missing address;
        // since s is set for borders, the word is 0x8fffffff.
        t[0] = clayPackedIndex(e.border() ? -1 : e.h, ew) | s;
        t[1] = clayPackedIndex(e.f, fw) | s;
        t[2] = linked ? clayPackedIndex(mesh.sharpStartEdge(int(i)), ew) : CLAY_NO_RECORD;
        // A missing next link is marked sharp, as a border twin is.
        t[3] = linked ? clayPackedIndex(e.e1, ew) | sharpBit(mesh.edges[size_t(e.e1)]) : CLAY_NO_RECORD | CLAY_SHARP;
    }
    fillPadding(out, n, layout.halfEdges.texels(), 4, CLAY_INVALID);
}

void packMaterials(const Mesh& mesh, const ClayLayout& layout, uint32_t* out)
{
    const size_t n = mesh.edges.size();
    // Stored attributes are used when their number matches the half-edges; otherwise each one gets
    // the default, which avoids reading past a short array.
    const bool stored = mesh.getDataType() == 1 && mesh.edgeAttributes.size() == n;
    for (size_t i = 0; i < n; ++i) {
        const MaterialWords& m = stored ? mesh.edgeAttributes[i] : Material::DEFAULT_WORDS;
        std::memcpy(out + 4 * i, m.data(), sizeof m);
    }
    fillPadding(out, n, layout.halfEdges.texels(), 4, 0u);
}

void packFaces(const Mesh& mesh, const ClayLayout& layout, uint32_t* out)
{
    const size_t n = mesh.faces.size();
    for (size_t i = 0; i < n; ++i) {
        const MeshFace& f = mesh.faces[i];
        uint32_t* t = out + 3 * i;
        if (!hasLoop(mesh, f)) {
            t[0] = t[1] = t[2] = CLAY_INVALID;
            continue;
        }
        t[0] = clayPackedIndex(f.e, layout.halfEdges.width);
        // Widened through a signed type, so a negative component keeps its value: -1 becomes
        // 0xffffffff and reads back as -1.
        t[1] = uint32_t(int32_t(f.c));
        t[2] = uint32_t(f.p);
    }
    fillPadding(out, n, layout.faces.texels(), 3, CLAY_INVALID);
}

size_t clayTriangleCount(const Mesh& mesh)
{
    size_t triangles = 0;
    for (size_t i = 0; i < mesh.faces.size(); ++i) {
        const MeshFace& f = mesh.faces[i];
        if (!hasLoop(mesh, f))
            continue;
        const size_t sides = loopSides(mesh, f);
        // The test keeps a loop of one or two sides from wrapping the unsigned subtraction; a quad
        // adds 2.
        triangles += sides >= 3 ? sides - 2 : 0;
    }
    return triangles;
}

// Fans each face from the start vertex of its first half-edge. For a quad with half-edges h0 to h3
// starting at v0 to v3, the fixed corner is (v0, h3) and the first b is (v1, h0). The walk visits
// h1 and h2, giving (v0, v1, v2) and (v0, v2, v3), and stops at h3, whose end is already the fixed
// corner.
size_t packCorners(const Mesh& mesh, const ClayLayout& layout, int32_t* out)
{
    const int vw = layout.vertices.width, ew = layout.halfEdges.width;
    const size_t edges = mesh.edges.size();
    auto corner = [&](int vertex, int halfEdge) {
        return std::array<int32_t, 2>{int32_t(clayPackedIndex(vertex, vw)), int32_t(clayPackedIndex(halfEdge, ew))};
    };
    size_t written = 0;
    auto append = [&](const std::array<int32_t, 2>& c) {
        out[2 * written] = c[0];
        out[2 * written + 1] = c[1];
        ++written;
    };
    for (size_t i = 0; i < mesh.faces.size(); ++i) {
        const MeshFace& f = mesh.faces[i];
        if (!hasLoop(mesh, f))
            continue;
        const MeshEdge& e0 = mesh.edges[size_t(f.e)];
        if (!isRecordIndex(e0.e0, edges) || !isRecordIndex(e0.e1, edges))
            continue;
        const auto a = corner(e0.v0, e0.e0);
        auto b = corner(e0.v1, f.e);
        size_t steps = 0;
        // The step limit ends a walk whose links never come back to the previous half-edge. A
        // two-sided loop writes nothing, since its next and previous are the same.
        for (int e = e0.e1; e != e0.e0 && isRecordIndex(e, edges) && ++steps <= edges; e = mesh.edges[size_t(e)].e1) {
            const auto c = corner(mesh.edges[size_t(e)].v1, e);
            append(a);
            append(b);
            append(c);
            // The last corner becomes the second of the next triangle, so neighbouring triangles
            // share an edge.
            b = c;
        }
    }
    return written;
}

// Valence is the running maximum of a per-vertex count, raised once for each half-edge ending
// there: four half-edges ending at one vertex give at least 4. Half-edges with an invalid end
// vertex and faces without a loop are left out.
ClayWalkBounds clayWalkBounds(const Mesh& mesh)
{
    ClayWalkBounds bounds;
    std::vector<int> incoming(mesh.verts.size(), 0);
    for (size_t i = 0; i < mesh.edges.size(); ++i) {
        const int v = mesh.edges[i].v1;
        if (isRecordIndex(v, incoming.size()))
            bounds.valence = std::max(bounds.valence, ++incoming[size_t(v)]);
    }
    for (size_t i = 0; i < mesh.faces.size(); ++i) {
        const MeshFace& f = mesh.faces[i];
        if (hasLoop(mesh, f))
            bounds.faceSides = std::max(bounds.faceSides, int(loopSides(mesh, f)));
    }
    return bounds;
}

} // namespace tav
