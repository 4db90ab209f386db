// The mesh record of the scene stream. It stores vertices and half-edges only; faces, twins,
// vertex half-edges and counters are rebuilt from the half-edge loops on reading.
//
// Contents
//   1. Layout and version gates
//   2. Writing
//   3. Checks of what a record holds (the file is outside input)
//   4. Reading vertices and half-edges
//   5. Reading the triangle list of files before 20180605
//
// Current layout: tag, size (recordSize), normOffset, normScale, data type byte, V, V vertices
// (position, flag byte), E, E half-edges (v1, e0, flag byte, then the attribute's four words for
// data type 1 or the word for data type 2). Flag bytes hold the record's five flag bits
// sign-extended to eight; readers keep the low five.

#include "Scene/Elements/Mesh/Mesh.h"

#include "Assert.h"
#include "Memory/LargeBlocks.h"
#include "Memory/RelaxedAtomics.h"
#include "Memory/WorkerThreads.h"
#include "Scene/Elements/Mesh/MeshPasses.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/LittleEndian.h"
#include "Scene/File/Records/MaterialRecord.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace tav {

namespace {

// ---- 1. Layout and version gates --------------------------------------------------------------

// From this version: the data-type byte, half-edge flags as stored, attributes or words per
// half-edge, no trailing list. Before it a mesh is of data type 1.
constexpr int32_t DATA_TYPE_FROM = 20200406;
// From this version half-edges are stored; before it a triangle list.
constexpr int32_t HALF_EDGES_FROM = 20180605;
// From this version triangle corners carry materials in their stream form.
constexpr int32_t MATERIAL_CORNERS_FROM = 20160915;

constexpr int64_t VERTEX_BYTES = 13;
constexpr int64_t HALF_EDGE_BYTES = 9;
constexpr int64_t ATTRIBUTE_BYTES = 16;
constexpr int64_t WORD_BYTES = 4;
// Header, normalisation, data type and the two counts.
constexpr int64_t FIXED_BYTES = 33;
constexpr int64_t TRAILING_ENTRY_BYTES = 5;
// Triangles before 20160915: per corner index, colour bytes and light bytes; an unused word and
// the flag byte.
constexpr int64_t COLOUR_TRIANGLE_BYTES = 3 * 12 + 4 + 1;

// Older flag bytes: the vertex bit that stood for sharp corners, the half-edge bit for sharp.
constexpr uint8_t OLD_VERTEX_SHARP_BIT = 0x20;
constexpr uint8_t OLD_EDGE_SHARP_BIT = 0x04;
constexpr uint8_t FLAG_BITS = 0x1F;

// The five flag bits sign-extended to a byte (bits 5 to 7 repeat bit 4).
uint8_t storedFlagByte(uint8_t flags) { return uint8_t(int8_t(uint8_t(flags << 3)) >> 3); }

// A stored half-edge of the current layout in a file of the version being read: attributes take
// the material form of that version (20 bytes before 20211202, the four words after).
int64_t storedHalfEdgeBytes(int dataType)
{
    return HALF_EDGE_BYTES + (dataType == 1 ? materialStreamSize() : 0) + (dataType == 2 ? WORD_BYTES : 0);
}

// ---- 2. Writing -------------------------------------------------------------------------------

// Records go through a buffer of up to this size, filled a piece per worker thread and then handed
// to the stream whole. The buffer is a large block even for small meshes: kept blocks cost no fresh
// pages, and heap blocks of this size would go back to the system after every record.
constexpr size_t RECORD_BUFFER_BYTES = size_t(8) << 20;

LargeArray<uint8_t> recordBuffer(size_t count, size_t recordBytes, size_t perBuffer)
{
    return LargeArray<uint8_t>(std::max(LargeArray<uint8_t>::FROM_BYTES, std::min(count, perBuffer) * recordBytes));
}
constexpr size_t RECORDS_PER_PIECE = size_t(1) << 15;

// Writes count records of recordBytes each; encode(index, bytes) stores record index.
template <class Encode>
void writeRecords(std::ostream& out, size_t count, size_t recordBytes, Encode encode)
{
    const size_t perBuffer = std::max<size_t>(1, RECORD_BUFFER_BYTES / recordBytes);
    LargeArray<uint8_t> buffer = recordBuffer(count, recordBytes, perBuffer);
    for (size_t first = 0; first < count; first += perBuffer) {
        const size_t n = std::min(perBuffer, count - first);
        WorkerThreads::instance().forRanges(n, RECORDS_PER_PIECE, [&](size_t begin, size_t end) {
            for (size_t k = begin; k < end; ++k)
                encode(first + k, buffer.data() + k * recordBytes);
        });
        writeRaw(out, buffer.data(), n * recordBytes);
    }
}

// ---- 3. Checks --------------------------------------------------------------------------------

// A count of records of the given size that the record can hold and the mesh can index; -1 (and
// the input failed) otherwise.
int32_t readRecordCount(FileInput& in, int64_t recordBytes, int64_t recordsPerEntry = 1)
{
    const int32_t count = readCount(in, recordBytes);
    if (in.failed() || int64_t(count) * recordsPerEntry > MAX_RECORD_INDEX + 1) {
        in.markFailed();
        return -1;
    }
    return count;
}

// The links of the half-edges as they are decoded: every half-edge ends at an existing vertex and
// names an existing previous half-edge other than itself, and every half-edge is named, so that
// the links are a permutation (as many names as half-edges). Naming only stores, never reads, so
// decoding on the worker threads keeps its pace.
class DecodedLinks {
public:
    DecodedLinks(size_t vertexCount, size_t halfEdgeCount) : vertexCount(vertexCount), named(halfEdgeCount, 0) {}

    // Half-edge index, as decoded; called from any thread.
    void note(const MeshEdge& edge, size_t index)
    {
        if (!isRecordIndex(edge.v1, vertexCount) || !isRecordIndex(edge.e0, named.size()) || size_t(edge.e0) == index)
            broken.store(true, std::memory_order_relaxed);
        else
            relaxed::setFlag(named[size_t(edge.e0)]);
    }

    // Whether the links form a permutation; gives the memory of the check back.
    bool finish()
    {
        if (!broken) {
            WorkerThreads::instance().forRanges(named.size(), mesh_passes::EDGE_PIECE,
                                                [this](size_t first, size_t last) {
                                                    for (size_t i = first; i < last; ++i) {
                                                        if (!named[i]) {
                                                            broken.store(true, std::memory_order_relaxed);
                                                            return;
                                                        }
                                                    }
                                                });
        }
        named.reset(0);
        return !broken;
    }

private:
    size_t vertexCount;
    LargeArray<uint8_t> named;
    std::atomic<bool> broken{false};
};

// Whether every cycle of the permutation the links form (a face loop) has three or more sides: a
// shorter one is a half-edge that is its previous's previous, none being its own previous.
bool loopsHaveThreeSides(const Mesh& mesh)
{
    std::atomic<bool> three{true};
    WorkerThreads::instance().forRanges(mesh.edges.size(), mesh_passes::EDGE_PIECE, [&](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) {
            if (size_t(mesh.edges[size_t(mesh.edges[i].e0)].e0) == i) {
                three = false;
                return;
            }
        }
    });
    return three;
}

// ---- 4. Reading -------------------------------------------------------------------------------

// Reads count records of recordBytes each, in pieces of up to RECORD_BUFFER_BYTES, and hands each
// piece to decode(bytes, first index, record count). False when the input ends first.
template <class Decode>
bool readRecords(FileInput& in, size_t count, size_t recordBytes, Decode decode)
{
    const size_t perBuffer = std::max<size_t>(1, RECORD_BUFFER_BYTES / recordBytes);
    LargeArray<uint8_t> buffer = recordBuffer(count, recordBytes, perBuffer);
    for (size_t first = 0; first < count; first += perBuffer) {
        const size_t n = std::min(perBuffer, count - first);
        if (!in.readRaw(buffer.data(), int64_t(n * recordBytes)))
            return false;
        decode(buffer.data(), first, n);
    }
    return true;
}

vec3 decodePosition(const uint8_t* bytes)
{
    return vec3(loadLittleEndian<float>(bytes), loadLittleEndian<float>(bytes + 4), loadLittleEndian<float>(bytes + 8));
}

void decodeVertex(const uint8_t* bytes, MeshVertex& vertex, bool currentFlags)
{
    vertex.pos = decodePosition(bytes);
    const uint8_t stored = bytes[12];
    if (currentFlags) {
        vertex.flags = stored & FLAG_BITS;
        return;
    }
    const bool sharp = (stored & OLD_VERTEX_SHARP_BIT) != 0;
    vertex.flags = MeshFlags::ACTIVE;
    vertex.setSharp(sharp);
    vertex.setCorner(sharp);
}

void decodeHalfEdgeLinks(const uint8_t* bytes, MeshEdge& edge, bool currentFlags)
{
    edge.v1 = loadLittleEndian<int32_t>(bytes);
    edge.e0 = loadLittleEndian<int32_t>(bytes + 4);
    edge.f = -1;
    edge.h = -1;
    const uint8_t stored = bytes[8];
    if (currentFlags) {
        edge.flags = stored & FLAG_BITS;
        return;
    }
    edge.flags = MeshFlags::ACTIVE;
    edge.setSharp((stored & OLD_EDGE_SHARP_BIT) != 0);
}

// ---- 5. Triangle lists ------------------------------------------------------------------------

// Triangle corners from 20160915 have roughness and metalness exchanged.
MaterialWords swapRoughnessAndMetalness(MaterialWords words)
{
    constexpr uint32_t LOW = 63;
    for (int high = 0; high < 4; high += 2) {
        const uint32_t a = words[size_t(high)] & LOW;
        const uint32_t b = words[size_t(high + 1)] & LOW;
        words[size_t(high)] = (words[size_t(high)] & ~LOW) | b;
        words[size_t(high + 1)] = (words[size_t(high + 1)] & ~LOW) | a;
    }
    return words;
}

struct StoredTriangle {
    std::vector<int> corners = std::vector<int>(3);
    std::vector<MaterialWords> materials = std::vector<MaterialWords>(3);
    std::vector<bool> sharpSides = std::vector<bool>(3);
};

// One triangle record of the version being read.
void decodeTriangle(const uint8_t* bytes, StoredTriangle& triangle)
{
    const bool withMaterials = sceneFileVersion >= MATERIAL_CORNERS_FROM;
    const size_t cornerBytes = withMaterials ? 4 + size_t(materialStreamSize()) : 12;
    for (size_t k = 0; k < 3; ++k) {
        const uint8_t* corner = bytes + k * cornerBytes;
        triangle.corners[k] = loadLittleEndian<int32_t>(corner);
        if (withMaterials) {
            Material material;
            decodeMaterialWords(corner + 4, material);
            triangle.materials[k] = swapRoughnessAndMetalness(material.words);
        } else {
            // The oldest corners hold a colour and a light of four bytes each.
            const Material::Channels16 colour = Material::channelsFromBytes(corner + 4);
            triangle.materials[k] = Material::plain(colour, Material::channelsFromBytes(corner + 8)).words;
        }
    }
    // The flag byte closes the record (after an unused word in the oldest layout). Its bit 2
    // marks side 0-1 sharp, bit 0 side 1-2, bit 1 side 2-0.
    const uint8_t flags = bytes[3 * cornerBytes + (withMaterials ? 0 : 4)];
    triangle.sharpSides[0] = (flags & 4) != 0;
    triangle.sharpSides[1] = (flags & 1) != 0;
    triangle.sharpSides[2] = (flags & 2) != 0;
}

int64_t triangleBytes()
{
    return sceneFileVersion >= MATERIAL_CORNERS_FROM ? 3 * (4 + int64_t(materialStreamSize())) + 1
                                                     : COLOUR_TRIANGLE_BYTES;
}

} // namespace

// ---- 2. Writing -------------------------------------------------------------------------------

int32_t Mesh::recordSize() const
{
    const int64_t perHalfEdge = (edgeAttributes.empty() ? HALF_EDGE_BYTES : HALF_EDGE_BYTES + ATTRIBUTE_BYTES)
        + (edgeWords.empty() ? 0 : WORD_BYTES);
    const int64_t size = VERTEX_BYTES * int64_t(verts.size()) + perHalfEdge * int64_t(edges.size()) + FIXED_BYTES;
    TAV_ASSERT(size <= INT32_MAX);
    return int32_t(size);
}

void Mesh::save(std::ostream& out, const ElementIndexMap&) const { saveWithTag(out, ElementTagMesh); }

void Mesh::saveWithTag(std::ostream& out, uint32_t tag) const
{
    TAV_ASSERT(edgeAttributes.empty() || edgeAttributes.size() == edges.size());
    TAV_ASSERT(edgeWords.empty() || edgeWords.size() == edges.size());
    writeUInt32(out, tag);
    // The size of the whole record of this element, the fields a subclass appends included.
    writeInt32(out, recordSize());
    for (float value : {normOffset.x, normOffset.y, normOffset.z, normScale})
        writeFloat(out, value);
    writeUInt8(out, uint8_t(getDataType()));
    writeInt32(out, int32_t(verts.size()));
    writeRecords(out, verts.size(), size_t(VERTEX_BYTES), [this](size_t i, uint8_t* bytes) {
        const MeshVertex& vertex = verts[i];
        storeLittleEndian(vertex.pos.x, bytes);
        storeLittleEndian(vertex.pos.y, bytes + 4);
        storeLittleEndian(vertex.pos.z, bytes + 8);
        bytes[12] = storedFlagByte(vertex.flags);
    });
    writeInt32(out, int32_t(edges.size()));
    const bool attributes = !edgeAttributes.empty();
    const bool words = !edgeWords.empty();
    const size_t halfEdgeBytes =
        size_t(HALF_EDGE_BYTES + (attributes ? ATTRIBUTE_BYTES : 0) + (words ? WORD_BYTES : 0));
    writeRecords(out, edges.size(), halfEdgeBytes, [&](size_t i, uint8_t* bytes) {
        const MeshEdge& edge = edges[i];
        storeLittleEndian(int32_t(edge.v1), bytes);
        storeLittleEndian(int32_t(edge.e0), bytes + 4);
        bytes[8] = storedFlagByte(edge.flags);
        uint8_t* tail = bytes + HALF_EDGE_BYTES;
        if (attributes) {
            for (uint32_t word : edgeAttributes[i]) {
                storeLittleEndian(word, tail);
                tail += 4;
            }
        }
        if (words)
            storeLittleEndian(edgeWords[i], tail);
    });
}

// ---- 4. Reading -------------------------------------------------------------------------------

void Mesh::load(FileInput& in)
{
    const int32_t version = sceneFileVersion;
    const bool currentLayout = version >= DATA_TYPE_FROM;
    in >> normOffset >> normScale;
    uint8_t type = 1;
    if (currentLayout)
        in >> type;
    if (type > 2) {
        invalid = true;
        return;
    }
    setDataType(type);

    const int32_t storedVertices = readRecordCount(in, VERTEX_BYTES);
    if (storedVertices < 0) {
        invalid = true;
        return;
    }
    // Each record is written once, as it is decoded; a record cut short leaves the rest blank.
    // Whether every record read is active decides how the faces are rebuilt.
    std::atomic<bool> inactiveRecords{false};
    const auto noteActivity = [&inactiveRecords](const MeshFlags& record) {
        if (!record.active())
            inactiveRecords.store(true, std::memory_order_relaxed);
    };
    resizeVerts(0);
    verts.reserve(size_t(storedVertices));
    readRecords(in, size_t(storedVertices), size_t(VERTEX_BYTES), [&](const uint8_t* bytes, size_t, size_t n) {
        verts.appendEach(n, [&](size_t k) {
            MeshVertex vertex;
            decodeVertex(bytes + k * size_t(VERTEX_BYTES), vertex, currentLayout);
            noteActivity(vertex);
            return vertex;
        });
    });
    resizeVerts(storedVertices);
    if (version < HALF_EDGES_FROM) {
        loadFaceList(in);
        return;
    }

    // Before the current layout every half-edge carries a material in its stream form, dropped.
    const int64_t perHalfEdge = currentLayout ? storedHalfEdgeBytes(type) : HALF_EDGE_BYTES + materialStreamSize();
    const int32_t storedHalfEdges = readRecordCount(in, perHalfEdge);
    if (storedHalfEdges < 0) {
        invalid = true;
        return;
    }
    resizeEdges(0);
    reserveRecords(0, size_t(storedHalfEdges), 0);
    DecodedLinks links(verts.size(), size_t(storedHalfEdges));
    const auto decodeHalfEdges = [&](const uint8_t* bytes, size_t first, size_t n) {
        edges.appendEach(n, [&](size_t k) {
            MeshEdge edge;
            decodeHalfEdgeLinks(bytes + k * size_t(perHalfEdge), edge, currentLayout);
            noteActivity(edge);
            links.note(edge, first + k);
            return edge;
        });
        if (type == 1) {
            edgeAttributes.appendEach(n, [&](size_t k) {
                Material attribute;
                if (currentLayout)
                    decodeMaterialWords(bytes + k * size_t(perHalfEdge) + HALF_EDGE_BYTES, attribute);
                return attribute.words;
            });
        } else if (type == 2) {
            edgeWords.appendEach(n, [&](size_t k) {
                return loadLittleEndian<uint32_t>(bytes + k * size_t(perHalfEdge) + HALF_EDGE_BYTES);
            });
        }
    };
    readRecords(in, size_t(storedHalfEdges), size_t(perHalfEdge), decodeHalfEdges);
    const bool permutation = links.finish();
    resizeEdges(storedHalfEdges);
    if (!currentLayout) {
        in.skip(TRAILING_ENTRY_BYTES * readCount(in, TRAILING_ENTRY_BYTES));
    }
    // The links must form loops of three or more sides; rebuildFacesOfLoops finds the short ones.
    if (in.failed() || !permutation || (inactiveRecords && !loopsHaveThreeSides(*this))) {
        invalid = true;
        return;
    }
    if (inactiveRecords)
        rebuildFaces();
    else if (!rebuildFacesOfLoops())
        invalid = true;
}

// ---- 5. Triangle lists ------------------------------------------------------------------------

void Mesh::loadFaceList(FileInput& in)
{
    const int64_t bytesPerTriangle = triangleBytes();
    const int32_t storedTriangles = readRecordCount(in, bytesPerTriangle, 3);
    if (storedTriangles < 0) {
        invalid = true;
        return;
    }
    StoredTriangle triangle;
    bool cornersExist = true;
    const bool complete =
        readRecords(in, size_t(storedTriangles), size_t(bytesPerTriangle), [&](const uint8_t* bytes, size_t, size_t n) {
            for (size_t k = 0; k < n; ++k) {
                decodeTriangle(bytes + k * size_t(bytesPerTriangle), triangle);
                for (int corner : triangle.corners)
                    cornersExist = cornersExist && isRecordIndex(corner, verts.size());
                if (cornersExist)
                    addFaceWithEdgeAttributes(triangle.corners, triangle.sharpSides, triangle.materials);
            }
        });
    if (!complete || !cornersExist) {
        invalid = true;
        return;
    }
    changed(0);
}

} // namespace tav
