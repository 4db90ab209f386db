// Building a mesh: the adders, resizing, the change notification, face flipping.

#include "Assert.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <algorithm>

namespace tav {

namespace {

// Whether the polygon can be taken as it is: three or more corners, each naming an existing vertex
// and none repeating the one before it (cyclically).
bool isClean(CornerSpan indices, size_t vertexCount)
{
    if (indices.size() < 3)
        return false;
    // Starting from the last corner makes the first test wrap around: for 5, 7, 9, 5 the loop
    // compares the leading 5 with the trailing one and refuses the polygon.
    int previous = indices[indices.size() - 1];
    for (int v : indices) {
        if (v < 0 || size_t(v) >= vertexCount || v == previous)
            return false;
        previous = v;
    }
    return true;
}

// Positions in `indices` of the corners kept: a corner equal to the kept one before it (cyclically)
// is dropped. Empty when an index names no vertex or fewer than three corners remain.
std::vector<int> keptCorners(CornerSpan indices, size_t vertexCount)
{
    // Holds positions rather than vertex indices, so that callers can still look up the sharp bit
    // and attribute given for each original corner.
    std::vector<int> kept;
    kept.reserve(indices.size());
    for (size_t k = 0; k < indices.size(); ++k) {
        const int v = indices[k];
        if (v < 0 || size_t(v) >= vertexCount)
            return {};
        if (kept.empty() || indices[size_t(kept.back())] != v)
            kept.push_back(int(k));
    }
    // The loop above compares a corner only with the one kept before it, so a tail equal to the
    // head is still there. For vertices 4, 4, 7, 9, 4 it keeps positions 0, 2, 3, 4, and this
    // drops 4, leaving 0, 2, 3.
    while (kept.size() > 1 && indices[size_t(kept.back())] == indices[size_t(kept.front())])
        kept.pop_back();
    if (kept.size() < 3)
        return {};
    return kept;
}

} // namespace

// ---- adders ------------------------------------------------------------------------------------

int Mesh::addVertex(const vec3& position) { return addVertexWithFlags(position, -1, false, false); }

int Mesh::addVertexWithFlags(const vec3& position, int e, bool sharp, bool corner)
{
    MeshVertex& v = verts.emplace_back();
    v.pos = position;
    v.e = e;
    v.setActive(true);
    v.setSharp(sharp);
    v.setCorner(corner);
    return int(verts.size()) - 1;
}

// Keeps the per-half-edge list of the current data type as long as edges. It must run after the
// half-edge is appended, because the word list is sized from edges.size(). With data type 2 the
// attribute is ignored and the new word is zero.
void Mesh::appendEdgeData(const MaterialWords& attribute)
{
    if (getDataType() == 1)
        edgeAttributes.push_back(attribute);
    else if (getDataType() == 2)
        edgeWords.resize(edges.size(), 0u);
}

int Mesh::addEdgeSharpWithAttribute(int v0, int v1, int e0, int e1, int h, int f, bool sharp,
                                    const MaterialWords& attribute)
{
    MeshEdge& edge = edges.emplace_back(v0, v1, e0, e1, h, f);
    edge.setActive(true);
    edge.setSharp(sharp);
    appendEdgeData(attribute);
    return int(edges.size()) - 1;
}

int Mesh::addEdge(int v0, int v1, int e0, int e1, int h, int f)
{
    return addEdgeSharpWithAttribute(v0, v1, e0, e1, h, f, false, Material::DEFAULT_WORDS);
}

int Mesh::addEdgeSharp(int v0, int v1, int e0, int e1, int h, int f, bool sharp)
{
    ++edgeCount;
    return addEdgeSharpWithAttribute(v0, v1, e0, e1, h, f, sharp, Material::DEFAULT_WORDS);
}

int Mesh::addEdgeWithAttribute(int v0, int v1, int e0, int e1, int h, int f, const MaterialWords& attribute)
{
    return addEdgeSharpWithAttribute(v0, v1, e0, e1, h, f, false, attribute);
}

int Mesh::addFaceRecord(int e, int c, int p)
{
    faces.emplace_back(e, c, p).setActive(true);
    ++faceCount;
    return int(faces.size()) - 1;
}

int Mesh::addFace(CornerSpan indices)
{
    // The record limits are tested before anything is appended, so a polygon that does not fit
    // leaves no partial face. Whatever fails here goes to addFaceCorners, which either drops the
    // repeated corners or counts the polygon as skipped.
    if (isClean(indices, verts.size()) && fitsRecordIndex(edges.size() + indices.size())
        && fitsRecordIndex(faces.size() + 1)) {
        addCleanFace(indices);
        return int(faces.size()) - 1;
    }
    return addFaceCorners(indices, nullptr, nullptr);
}

int Mesh::addFaceWithSharpEdges(CornerSpan indices, const std::vector<bool>& sharpSides)
{
    return addFaceCorners(indices, &sharpSides, nullptr);
}

int Mesh::addFaceWithEdgeAttributes(CornerSpan indices, const std::vector<bool>& sharpSides,
                                    const std::vector<MaterialWords>& attributes)
{
    return addFaceCorners(indices, &sharpSides, &attributes);
}

// Every corner kept: half-edge j runs from corner j - 1 to corner j.
void Mesh::addCleanFace(CornerSpan indices)
{
    const int n = int(indices.size());
    const int first = int(edges.size());
    // The face names its first half-edge before that record exists; the loop below must therefore
    // append its n half-edges with nothing in between.
    const int face = addFaceRecord(first, -1, -1);
    int from = indices[size_t(n - 1)];
    for (int j = 0; j < n; ++j) {
        const int to = indices[size_t(j)];
        // The modulo closes the loop at both ends: for a triangle with first = 12, half-edge 12
        // gets 14 as previous and 13 as next, and half-edge 14 gets 13 and 12. The twin stays -1,
        // since no neighbour is searched for here.
        addEdge(from, to, first + (j + n - 1) % n, first + (j + 1) % n, -1, face);
        from = to;
    }
    triangleCount += n - 2;
}

// Half-edge j of the new face ends at kept corner j and starts at the kept corner before it. It
// takes the sharp bit of the original side that enters its corner, and the attribute of its corner.
int Mesh::addFaceCorners(CornerSpan indices, const std::vector<bool>* sharpSides,
                         const std::vector<MaterialWords>* attributes)
{
    const std::vector<int> corners = keptCorners(indices, verts.size());
    const int n = int(corners.size());
    // Nothing has been added yet, so a refused polygon changes only the skip counter.
    if (n == 0 || !fitsRecordIndex(edges.size() + size_t(n)) || !fitsRecordIndex(faces.size() + 1)) {
        ++skippedPolygons;
        return -1;
    }
    const int sides = int(indices.size());
    const int first = int(edges.size());
    const int face = addFaceRecord(first, -1, -1);
    for (int j = 0; j < n; ++j) {
        const int corner = corners[size_t(j)];
        const int from = indices[size_t(corners[size_t((j + n - 1) % n)])];
        const int previous = first + (j + n - 1) % n;
        const int next = first + (j + 1) % n;
        if (!sharpSides) {
            addEdge(from, indices[size_t(corner)], previous, next, -1, face);
            continue;
        }
        // Side s leaves corner s, so a corner is entered by the side numbered one lower: with four
        // corners, corner 2 reads entry 1 and corner 0 wraps to entry 3. A side beyond the end of
        // the list counts as smooth.
        const size_t enteringSide = size_t((corner + sides - 1) % sides);
        const bool sharp = enteringSide < sharpSides->size() && (*sharpSides)[enteringSide];
        addEdgeSharp(from, indices[size_t(corner)], previous, next, -1, face, sharp);
        // addEdgeSharp has just appended the default attribute for this half-edge, so back() is
        // its slot. Corners beyond the end of the given list keep that default.
        if (attributes && getDataType() == 1 && size_t(corner) < attributes->size())
            edgeAttributes.back() = (*attributes)[corner];
    }
    triangleCount += n - 2;
    return face;
}

// Adds a face whose half-edges may already exist: edgeMap is looked up by direction, from one
// vertex to the next, and a listed half-edge is taken over instead of a new one being appended.
// The map itself is not extended. Indices are not checked against the vertex list, so the caller
// must pass valid ones.
int Mesh::addPolygon(CornerSpan indices, EdgeMap& edgeMap)
{
    TAV_ASSERT(indices.size() >= 3);
    // The half-edges store this index before the record exists, so no other face may be added
    // until addFaceRecord runs below.
    const int face = int(faces.size());
    const int n = int(indices.size());
    int first = -1;
    int previous = -1;
    for (int i = 0; i < n; ++i) {
        const int from = indices[size_t((i + n - 1) % n)];
        const int to = indices[size_t(i)];
        int current;
        const auto listed = edgeMap.find(edgeKey(from, to));
        if (listed == edgeMap.end()) {
            current = addEdge(from, to, previous, -1, -1, face);
        } else {
            // A negative entry is the bitwise complement of the index and marks the side as sharp:
            // -13 stands for half-edge 12. Complement rather than minus lets half-edge 0 be marked
            // too, as -1.
            current = listed->second >= 0 ? listed->second : ~listed->second;
            MeshEdge& reused = edges[current];
            if (listed->second < 0)
                reused.setSharp(true);
            reused.e0 = previous;
            reused.f = face;
        }
        // Reused half-edges need not be consecutive, so the links are made one by one as each
        // index becomes known; the two assignments after the loop join the last half-edge to the
        // first.
        if (previous >= 0)
            edges[previous].e1 = current;
        else
            first = current;
        previous = current;
    }
    edges[first].e0 = previous;
    edges[previous].e1 = first;
    addFaceRecord(first, -1, -1);
    triangleCount += n - 2;
    return face;
}

// ---- resizing ----------------------------------------------------------------------------------

void Mesh::reserveRecords(size_t vertexRecords, size_t halfEdgeRecords, size_t faceRecords)
{
    verts.reserve(vertexRecords);
    edges.reserve(halfEdgeRecords);
    faces.reserve(faceRecords);
    if (getDataType() == 1)
        edgeAttributes.reserve(halfEdgeRecords);
    else if (getDataType() == 2)
        edgeWords.reserve(halfEdgeRecords);
}

void Mesh::resizeVerts(int n) { verts.resize(size_t(std::max(n, 0))); }

void Mesh::resizeFaces(int n) { faces.resize(size_t(std::max(n, 0))); }

// The per-half-edge list in use is resized along with edges, so both can be indexed alike. A
// negative n counts as zero.
void Mesh::resizeEdges(int n)
{
    const size_t count = size_t(std::max(n, 0));
    edges.resize(count);
    if (getDataType() == 1)
        edgeAttributes.resize(count, Material::DEFAULT_WORDS);
    else if (getDataType() == 2)
        edgeWords.resize(count, 0u);
}

void Mesh::clearGeometry()
{
    verts.clear();
    edges.clear();
    faces.clear();
    edgeAttributes.clear();
    edgeWords.clear();
    for (int* counter : {&vertexCount, &edgeCount, &faceCount, &triangleCount, &appendCount0, &appendCount1,
                         &componentCount, &patchCount})
        *counter = 0;
}

// ---- finishing ---------------------------------------------------------------------------------

void Mesh::changed(int mode)
{
    // With fewer than three vertices nothing below happens, not even touch() or the buffer
    // rebuild.
    if (verts.size() < 3)
        return;
    const bool ok = repair();
    invalid = !ok;
    // If repair fails, the bounding sphere and the component and patch numbers keep their earlier
    // values, while the buffers are still rebuilt.
    if (ok) {
        computeBoundingSphere(mode);
        updateComponentsAndPatches();
    }
    touch();
    deleteVertexArrays();
    createBuffers();
    geometryChanged = 1;
    buffers[1]->dirty = true;
}

void Mesh::flipFace(int face)
{
    // Collected before any link changes, since the swaps below reverse the direction of the loop.
    const std::vector<int> loop = faceEdges(faces[face]);
    // After the flip half-edge k ends where its previous half-edge ended: the data of that corner,
    // its normal and attribute, follows.
    const auto followCorners = [&loop](auto cornerData) {
        const auto last = cornerData(loop.back());
        // Runs from the back so that each value is read before it is overwritten; the last one was
        // copied beforehand. For a loop 4, 5, 6 with corner data A, B, C the result is C, A, B.
        for (size_t j = loop.size() - 1; j > 0; --j)
            cornerData(loop[j]) = cornerData(loop[j - 1]);
        cornerData(loop.front()) = last;
    };
    followCorners([this](int k) -> uint32_t& { return edges[k].normal; });
    if (getDataType() == 1)
        followCorners([this](int k) -> MaterialWords& { return edgeAttributes[k]; });
    // Sharp bits stay where they are, because each half-edge keeps its side. Twin links are not
    // touched either: twins that ran in opposite directions now run the same way unless the
    // neighbouring face is flipped as well.
    for (int k : loop) {
        MeshEdge& edge = edges[k];
        std::swap(edge.v0, edge.v1);
        std::swap(edge.e0, edge.e1);
    }
}

// Lighter than changed(): nothing is repaired, recomputed or recreated.
void Mesh::markDirty()
{
    setBuffersDirty(true);
    touch();
}

} // namespace tav
