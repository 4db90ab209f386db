/*
 * Copies a mesh into small records when a command is constructed and writes them back on undo,
 * leaving the links that were not stored to relinkEdges(). Subdivision relies on construction
 * order: the base takes its snapshot first, then the step runs. Stroke commands touch only the
 * listed entries and mark the buffers that depend on them.
 */
#include "Scene/Elements/Mesh/MeshCommands.h"

#include "Assert.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <utility>

namespace tav {

namespace {

constexpr uint8_t LOW_FLAGS = 0x1F;
constexpr int FACE_FLAG_SHIFT = 27;
// A face packs into one word, five flag bits above 27 index bits: flags 1 with half-edge 12 gives
// 134217740. Half-edge indices must stay below 134217728 to survive the round trip.
constexpr uint32_t FACE_EDGE_BITS = (1u << FACE_FLAG_SHIFT) - 1;

} // namespace

// ---- snapshot ----------------------------------------------------------------------------------

CommandSaveMesh::CommandSaveMesh(const Shared<Element>& element) : element(element)
{
    TAV_ASSERT(element->isMesh());
    // The snapshot then stays empty, so undo may be called only on a command built while
    // recording.
    if (!History::instance().isRecording())
        return;
    const Mesh& m = mesh();
    for (const MeshVertex& v : m.verts)
        vertices.push_back({v.pos, uint8_t(v.flags & LOW_FLAGS)});
    for (const MeshEdge& e : m.edges)
        halfEdges.push_back({e.v1, e.e0, uint8_t(e.flags & LOW_FLAGS)});
    attributes.assign(m.edgeAttributes.begin(), m.edgeAttributes.end());
    words.assign(m.edgeWords.begin(), m.edgeWords.end());
    for (const MeshFace& f : m.faces)
        faces.push_back(uint32_t(f.flags) << FACE_FLAG_SHIFT | (uint32_t(f.e) & FACE_EDGE_BITS));
}

Mesh& CommandSaveMesh::mesh() const { return *element->toMesh(); }

void CommandSaveMesh::undo()
{
    Mesh& m = mesh();
    m.resizeVerts(int(vertices.size()));
    m.vertexCount = int(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        MeshVertex& v = m.verts[i];
        v.pos = vertices[i].position;
        // Only the five low bits were saved; the upper three keep their live value.
        v.flags = uint8_t((v.flags & ~LOW_FLAGS) | vertices[i].flags);
    }
    m.resizeEdges(int(halfEdges.size()));
    m.edgeCount = int(halfEdges.size());
    for (size_t i = 0; i < halfEdges.size(); ++i) {
        MeshEdge& e = m.edges[i];
        e.v1 = halfEdges[i].v1;
        e.e0 = halfEdges[i].e0;
        e.flags = uint8_t((e.flags & ~LOW_FLAGS) | halfEdges[i].flags);
    }
    // resizeEdges sized the live lists by the current data type, which may differ from the one at
    // the snapshot, hence both bounds.
    for (size_t i = 0; i < m.edgeAttributes.size() && i < attributes.size(); ++i)
        m.edgeAttributes[i] = attributes[i];
    for (size_t i = 0; i < m.edgeWords.size() && i < words.size(); ++i)
        m.edgeWords[i] = words[i];
    m.resizeFaces(int(faces.size()));
    for (size_t i = 0; i < faces.size(); ++i) {
        m.faces[i].e = int(faces[i] & FACE_EDGE_BITS);
        m.faces[i].flags = uint8_t(faces[i] >> FACE_FLAG_SHIFT);
    }
    // Needs all three lists restored first.
    m.relinkEdges();
    m.geometryChanged = 1;
    Command::undo();
}

// ---- subdivision -------------------------------------------------------------------------------

CommandSubdivideMesh::CommandSubdivideMesh(const Shared<Element>& element) : CommandSaveMesh(element)
{
    kind = Kind;
    mesh().updateGeometry(1);
}

void CommandSubdivideMesh::redo()
{
    mesh().updateGeometry(1);
    Command::redo();
}

std::string CommandSubdivideMesh::name() const { return "Subdivide Mesh"; }

// ---- stroke entries ----------------------------------------------------------------------------

template <>
void CommandPaintVerts<Mesh>::swap()
{
    // An index may occur only once in entries: with a repeat, the second swap would put back a
    // later value instead of the oldest.
    for (Entry& entry : entries)
        std::swap(entry.value, target->edgeAttributes[size_t(entry.index)]);
    target->buffers[3]->dirty = true;
}

template <>
void CommandSculptPositions<Mesh>::swap()
{
    for (Entry& entry : entries)
        std::swap(entry.value, target->verts[size_t(entry.index)].pos);
    target->buffers[0]->dirty = true;
    target->buffers[1]->dirty = true;
    target->geometryChanged = 1;
}

} // namespace tav
