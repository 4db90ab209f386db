// The mesh record: sizes, the round trip, every older layout built from its table, and records a
// damaged file may hold.

#include "Scene/Elements/ElementFactory.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/RecordFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

using MeshFileTest = MeshTest;

// Takes 13 bytes in a record, 12 for the position and 1 for the flags. The fields are written one
// at a time, so padding in this struct never reaches the file.
struct StoredVertex {
    vec3 pos;
    uint8_t flags;
};

// Takes 9 bytes in a record. The start vertex is not stored: it is the end vertex of the half-edge
// named by `e0`.
struct StoredHalfEdge {
    int32_t v1;
    int32_t e0;
    uint8_t flags;
};

// The triangle 0-1-2 as stored half-edges: half-edge k ends at vertex k, after half-edge k - 1.
const std::vector<StoredVertex> TRIANGLE_VERTICES = {{{0, 0, 0}, 1}, {{1, 0, 0}, 1}, {{0, 1, 0}, 1}};
// Half-edge 0 ends at vertex 0 and follows half-edge 2, which ends at vertex 2, so it runs 2-0. In
// the same way half-edge 1 runs 0-1 and half-edge 2 runs 1-2.
const std::vector<StoredHalfEdge> TRIANGLE_HALF_EDGES = {{0, 2, 1}, {1, 0, 1}, {2, 1, 1}};

// Every layout in these tests begins with these 16 bytes. The writer is returned so that the
// fields that follow can be chained on.
ByteWriter& normalisation(ByteWriter& bytes) { return bytes.vec(vec3(0.5f, 0.25f, 0.0f)).f32(2.0f); }

ByteWriter& vertices(ByteWriter& bytes, const std::vector<StoredVertex>& stored)
{
    bytes.i32(int32_t(stored.size()));
    for (const StoredVertex& v : stored)
        bytes.vec(v.pos).u8(v.flags);
    return bytes;
}

// A record of the current layout with data type 0.
std::string currentRecord(const std::vector<StoredVertex>& stored, const std::vector<StoredHalfEdge>& halfEdges)
{
    // The body is 16 bytes of normalisation, 1 of data type, and two counts of 4 bytes, each
    // followed by its entries. With the 8 bytes of tag and size in front, a record takes 33 + 13 *
    // vertices + 9 * half-edges.
    ByteWriter body;
    normalisation(body).u8(0);
    vertices(body, stored).i32(int32_t(halfEdges.size()));
    for (const StoredHalfEdge& e : halfEdges)
        body.i32(e.v1).i32(e.e0).u8(e.flags);
    return framed(ElementTagMesh, body.bytes());
}

// Reads one record under the scene version the caller has set, which decides the layout. A
// discarded record gives null, which passes the kind check and the cast unchanged. The caller owns
// the mesh.
std::unique_ptr<Mesh> readMesh(const std::string& record)
{
    RecordFile file(record);
    Element* element = readElement(file.input());
    EXPECT_TRUE(!element || element->Type() == ElementKindMesh);
    return std::unique_ptr<Mesh>(static_cast<Mesh*>(element));
}

std::string saved(const Mesh& mesh) { return savedRecord(mesh); }

TEST_F(MeshFileTest, RecordSizesFollowTheCountsAndTheDataType)
{
    Mesh empty;
    // An empty mesh leaves only the fixed part: 8 for tag and size, 16 for normalisation, 1 for
    // the data type and 4 for each of the two counts.
    EXPECT_EQ(empty.recordSize(), 33);
    const auto triangle = buildMesh(singleTriangle());
    // 33 + 3 * 13 + 3 * 9 = 99.
    EXPECT_EQ(triangle->recordSize(), 99);
    const auto cube = buildMesh(tav::test::cube());
    cube->setDataType(1);
    // The cube's 8 vertices and 24 half-edges take 33 + 104 + 216 = 353 bytes. Type 1 adds four
    // words per half-edge, 24 * 16 = 384, which makes 737.
    EXPECT_EQ(cube->recordSize(), 737);
    cube->setDataType(2);
    // Type 2 adds a single word per half-edge: 353 + 24 * 4 = 449.
    EXPECT_EQ(cube->recordSize(), 449);
    for (const Mesh* mesh : {&empty, triangle.get(), cube.get()})
        EXPECT_EQ(saved(*mesh).size(), size_t(mesh->recordSize()));
}

TEST_F(MeshFileTest, TheEmptyMeshRecordHoldsHeaderNormalisationTypeAndCounts)
{
    Mesh empty;
    empty.normOffset = vec3(1, 2, 3);
    empty.normScale = 4;
    // The size field counts the whole record, its own 8 bytes of tag and size included, hence 33
    // and not 25.
    const std::string expected =
        ByteWriter().u32(ElementTagMesh).i32(33).vec(vec3(1, 2, 3)).f32(4).u8(0).i32(0).i32(0).bytes();
    EXPECT_EQ(saved(empty), expected);
}

TEST_F(MeshFileTest, WritingAndReadingKeepsVerticesHalfEdgesAndLoops)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    for (int dataType : {0, 1, 2}) {
        SCOPED_TRACE(dataType);
        auto cube = buildMesh(tav::test::cube());
        cube->setDataType(dataType);
        cube->edges[5].setSharp(true);
        cube->edges[size_t(cube->edges[5].h)].setSharp(true);
        // The vertex flags are brought up to date with the new sharp edges before saving, since
        // they are compared one by one after reading.
        cube->classifyVertices();
        // Each half-edge gets a value of its own, so attributes that come back shifted or swapped
        // are noticed.
        for (size_t i = 0; i < cube->edges.size(); ++i) {
            if (dataType == 1)
                cube->edgeAttributes[i] = MaterialWords{uint32_t(i), 2, 3, 4};
            if (dataType == 2)
                cube->edgeWords[i] = uint32_t(1000 + i);
        }
        cube->normOffset = vec3(0.5f, 0.5f, 0.5f);
        cube->normScale = 3.0f;

        const auto read = readMesh(saved(*cube));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->check(), "");
        EXPECT_EQ(read->getDataType(), dataType);
        EXPECT_EQ(read->normOffset, cube->normOffset);
        EXPECT_EQ(read->normScale, 3.0f);
        ASSERT_EQ(read->verts.size(), cube->verts.size());
        for (size_t v = 0; v < cube->verts.size(); ++v) {
            EXPECT_EQ(read->verts[v].pos, cube->verts[v].pos);
            EXPECT_EQ(read->verts[v].flags, cube->verts[v].flags);
        }
        ASSERT_EQ(read->edges.size(), cube->edges.size());
        for (size_t i = 0; i < cube->edges.size(); ++i) {
            EXPECT_EQ(read->edges[i].v1, cube->edges[i].v1);
            EXPECT_EQ(read->edges[i].e0, cube->edges[i].e0);
            EXPECT_EQ(read->edges[i].sharp(), cube->edges[i].sharp());
            if (dataType == 1)
                EXPECT_EQ(read->edgeAttributes[i], cube->edgeAttributes[i]);
            if (dataType == 2)
                EXPECT_EQ(read->edgeWords[i], cube->edgeWords[i]);
        }
        // Faces come back in the order of the lowest half-edge of each loop, which starts it.
        ASSERT_EQ(read->faces.size(), 6u);
        // Starting at -1 lets the first face begin at half-edge 0. After that the starts must rise
        // strictly.
        int previousStart = -1;
        for (const MeshFace& face : read->faces) {
            const std::vector<int> loop = read->faceEdges(face);
            EXPECT_EQ(face.e, *std::min_element(loop.begin(), loop.end()));
            EXPECT_GT(face.e, previousStart);
            previousStart = face.e;
        }
    }
}

// The writer stores the five flag bits sign-extended to eight; the reader keeps the low five.
TEST_F(MeshFileTest, FlagBytesRepeatTheirFifthBit)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    auto triangle = buildMesh(singleTriangle());
    // 16 is the fifth flag bit, which acts as the sign when the five bits are widened to eight.
    triangle->verts[0].flags |= 16;
    const std::string record = saved(*triangle);
    // Tag and size, normalisation, data type, vertex count and the first position come before the
    // first flag byte, which puts it at offset 41.
    const size_t firstFlag = 8 + 16 + 1 + 4 + 12;
    // With the fifth bit set, the three bits above it are set too: flags of 0x11, for example, are
    // stored as 0xF1.
    EXPECT_EQ(uint8_t(record[firstFlag]), uint8_t(0xF0 | triangle->verts[0].flags));
    const auto read = readMesh(record);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->verts[0].flags, triangle->verts[0].flags);
}

// 20180605 up to 20200406: no data-type byte (type 1), flag bits at older places, a material per
// half-edge that is dropped, and a list after the half-edges that is skipped.
TEST_F(MeshFileTest, HalfEdgeRecordsBefore20200406DropTheirMaterials)
{
    // The first and the last date of the range, so that a limit moved by one day fails.
    for (int32_t v : {20180605, 20200405}) {
        SCOPED_TRACE(v);
        SceneVersion version(v);
        ByteWriter body;
        normalisation(body);
        // In this layout the single vertex bit 0x20 has to come back as both sharp and corner.
        vertices(body, {{{0, 0, 0}, 0x20}, {{1, 0, 0}, 0}, {{0, 1, 0}, 0}}).i32(3);
        // Only the half-edge ending at vertex 1 carries the sharp bit, here 0x04. The 20 zero
        // bytes are the material that has to be passed over to reach the next half-edge.
        for (const StoredHalfEdge& e : TRIANGLE_HALF_EDGES)
            body.i32(e.v1).i32(e.e0).u8(e.v1 == 1 ? 0x04 : 0).zeros(20);
        // A count of two and ten bytes of entries stand for the skipped list.
        body.i32(2).zeros(10);
        const auto read = readMesh(framed(ElementTagMesh, body.bytes()));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->check(), "");
        EXPECT_EQ(read->getDataType(), 1);
        EXPECT_EQ(read->normScale, 2.0f);
        EXPECT_TRUE(read->verts[0].sharp());
        EXPECT_TRUE(read->verts[0].corner());
        EXPECT_TRUE(read->edges[1].sharp());
        EXPECT_FALSE(read->edges[0].sharp());
        // The stored materials are all zero bytes, so finding the default words shows that they
        // were dropped and not converted.
        for (const MaterialWords& attribute : read->edgeAttributes)
            EXPECT_EQ(attribute, Material::DEFAULT_WORDS);
    }
}

// From 20200406 to 20211201 attributes are read in the material form of those files, 20 bytes of
// 16-bit channels; from 20211202 on they are the four words.
TEST_F(MeshFileTest, AttributesTakeTheMaterialFormOfTheFileVersion)
{
    struct Case {
        int32_t version;
        std::string attribute;
        int expectedRed;
    };
    // The versions lie on both sides of the change of form. The older form scales 16-bit channels
    // to 13 bits by dropping the low three: 0x8000 / 8 = 4096, and 0xFFFF gives 8191. In the newer
    // form red is held from bit 19 of the first word, so 4096 << 19 reads back as 4096. The
    // attribute shrinks from 20 bytes to 16.
    const Case cases[] = {
        {20200406, ByteWriter().u16(0x8000).zeros(18).bytes(), 4096},
        {20211201, ByteWriter().u16(0xFFFF).zeros(18).bytes(), 8191},
        {20211202, ByteWriter().u32(4096u << 19).zeros(12).bytes(), 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SceneVersion version(c.version);
        ByteWriter body;
        normalisation(body).u8(1);
        vertices(body, TRIANGLE_VERTICES).i32(3);
        for (const StoredHalfEdge& e : TRIANGLE_HALF_EDGES)
            body.i32(e.v1).i32(e.e0).u8(e.flags).raw(c.attribute);
        const auto read = readMesh(framed(ElementTagMesh, body.bytes()));
        ASSERT_TRUE(read);
        // All three half-edges were given the same attribute, so looking at the first is enough.
        EXPECT_EQ(Material::withFlagsAndValue(read->edgeAttributes[0], 0, 1).colorBits(0), c.expectedRed);
    }
}

// Oldest triangles: per corner an index, colour bytes and light bytes; an unused word and the
// sharp-side flags close the record.
TEST_F(MeshFileTest, TriangleListsBefore20160915TakeCornerColoursFromBytes)
{
    SceneVersion version(20160914);
    ByteWriter body;
    normalisation(body);
    vertices(body, TRIANGLE_VERTICES).i32(1);
    // A corner takes 12 bytes: the index, four colour bytes and four light bytes. Red is 10, 20
    // and 30 for corners 0, 1 and 2, which tells the corners apart after reading.
    for (int k = 0; k < 3; ++k)
        body.i32(k).u8(uint8_t(10 * (k + 1))).u8(0).u8(0).u8(255).u8(0).u8(0).u8(0).u8(1);
    body.i32(0).u8(0x04 | 0x01);
    const auto read = readMesh(framed(ElementTagMesh, body.bytes()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->check(), "");
    ASSERT_EQ(read->faces.size(), 1u);
    EXPECT_EQ(read->getDataType(), 1);
    for (size_t i = 0; i < read->edges.size(); ++i) {
        const MeshEdge& e = read->edges[i];
        const Material corner = Material::withFlagsAndValue(read->edgeAttributes[i], 0, 1);
        // The attribute of a corner belongs to the half-edge that ends there, so the expected red
        // follows from `v1`. Bytes are scaled by 32: the half-edge ending at vertex 1 must have 20
        // * 32 = 640.
        EXPECT_EQ(corner.colorBits(0), 10 * (e.v1 + 1) * 32);
        EXPECT_EQ(corner.alpha(), 255 * 32);
        EXPECT_EQ(corner.thickness(), 32);
        EXPECT_EQ(corner.roughness(), 2048);
        // Bit 2 marks side 0-1, bit 0 side 1-2.
        const bool expectedSharp = (e.v0 == 0 && e.v1 == 1) || (e.v0 == 1 && e.v1 == 2);
        EXPECT_EQ(e.sharp(), expectedSharp);
    }
}

// From 20160915 corners carry the 20-byte material of those files, whose metalness comes first,
// and these triangle records exchange roughness and metalness once more: both exchanges apply.
TEST_F(MeshFileTest, TriangleListsFrom20160915ExchangeRoughnessAndMetalnessAgain)
{
    for (int32_t v : {20160915, 20180604}) {
        SCOPED_TRACE(v);
        SceneVersion version(v);
        ByteWriter body;
        normalisation(body);
        vertices(body, TRIANGLE_VERTICES).i32(1);
        // After the index come 20 bytes: red at full, 14 zero bytes, then metalness at its highest
        // and roughness at its lowest value.
        for (int k = 0; k < 3; ++k)
            body.i32(k).u16(0xFFFF).zeros(14).i16(32767).i16(-32768);
        // These versions have no unused word before the side flags, unlike the records up to
        // 20160914.
        body.u8(0x02);
        const auto read = readMesh(framed(ElementTagMesh, body.bytes()));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->check(), "");
        for (size_t i = 0; i < read->edges.size(); ++i) {
            const Material corner = Material::withFlagsAndValue(read->edgeAttributes[i], 0, 1);
            // The signed range maps to 12 bits, 32767 to 4095 and -32768 to 0. The material form
            // yields metalness 4095 and roughness 0, and the exchange for triangle records turns
            // that round. Leaving out either exchange would swap these two results.
            EXPECT_EQ(corner.roughness(), 4095);
            EXPECT_EQ(corner.metalness(), 0);
            EXPECT_EQ(corner.colorBits(0), 8191);
            // Bit 1 marks side 2-0.
            const MeshEdge& e = read->edges[i];
            EXPECT_EQ(e.sharp(), e.v0 == 2 && e.v1 == 0);
        }
    }
}

TEST_F(MeshFileTest, AFileWithoutHeaderReadsTheOldestLayout)
{
    // Version 0 stands for a file without a header. The record has the 12-byte corners and the
    // unused word of the oldest triangle lists.
    SceneVersion version(0);
    ByteWriter body;
    normalisation(body);
    vertices(body, TRIANGLE_VERTICES).i32(1);
    for (int k = 0; k < 3; ++k)
        body.i32(k).zeros(8);
    body.i32(0).u8(0);
    const auto read = readMesh(framed(ElementTagMesh, body.bytes()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->faces.size(), 1u);
}

struct DamagedCase {
    const char* name;
    std::string record;
};

// Records for the current layout that must each be refused. Most of them start from the good
// triangle and change one thing, so a case tests one check of the reader.
std::vector<DamagedCase> damagedRecords()
{
    auto withHalfEdges = [](std::vector<StoredHalfEdge> halfEdges) {
        return currentRecord(TRIANGLE_VERTICES, halfEdges);
    };
    // Claims any counts but always supplies bytes for three vertices and three half-edges, and the
    // frame size matches the bytes present, so only the counts are false.
    auto withCounts = [](int32_t v, int32_t e) {
        ByteWriter body;
        normalisation(body).u8(0).i32(v).zeros(13 * 3).i32(e).zeros(9 * 3);
        return framed(ElementTagMesh, body.bytes());
    };
    const std::string whole = currentRecord(TRIANGLE_VERTICES, TRIANGLE_HALF_EDGES);
    // Keeps the 8 bytes of tag and size, the 21 bytes up to the vertices, and 20 bytes of
    // vertices: one whole vertex and 7 bytes of the second.
    std::string cutInVertices = whole.substr(0, 8 + 21 + 20);
    // The size field at offset 4 is set to the new length, so the frame agrees with the data and
    // the shortage shows only against the vertex count. The cut inside the half-edges below keeps
    // its old size of 99 with 94 bytes left.
    cutInVertices.replace(4, 4, ByteWriter().i32(int32_t(cutInVertices.size())).bytes());
    // Six vertices need 78 bytes where 70 follow the count; five would still fit. The huge counts
    // times 13 or 9 bytes exceed 32 bits, so a product of that width could not be compared with
    // the record length. In the loop of two, half-edges 0 and 1 name each other; in the loop of
    // one, a fourth half-edge names itself beside a good triangle.
    return {
        {"more vertices than bytes", withCounts(6, 3)},
        {"more half-edges than bytes", withCounts(3, 4)},
        {"negative vertex count", withCounts(-1, 3)},
        {"negative half-edge count", withCounts(3, -3)},
        {"huge vertex count", withCounts(0x7FFFFFFF, 3)},
        {"huge half-edge count", withCounts(3, 0x40000000)},
        {"end vertex out of range", withHalfEdges({{0, 2, 1}, {3, 0, 1}, {2, 1, 1}})},
        {"negative end vertex", withHalfEdges({{0, 2, 1}, {-1, 0, 1}, {2, 1, 1}})},
        {"previous half-edge out of range", withHalfEdges({{0, 2, 1}, {1, 3, 1}, {2, 1, 1}})},
        {"two name one previous half-edge", withHalfEdges({{0, 2, 1}, {1, 0, 1}, {2, 0, 1}})},
        {"a loop of two", withHalfEdges({{0, 1, 1}, {1, 0, 1}, {2, 2, 1}})},
        {"a loop of one", withHalfEdges({{0, 2, 1}, {1, 0, 1}, {2, 1, 1}, {0, 3, 1}})},
        {"cut inside the vertices", cutInVertices},
        {"cut inside the half-edges", whole.substr(0, whole.size() - 5)},
        {"data type out of range",
         [&] {
             // Offset 24 is the data-type byte, after 8 bytes of tag and size and 16 of
             // normalisation. Types run from 0 to 2, so 3 is the first bad value.
             std::string r = whole;
             r[24] = 3;
             return r;
         }()},
    };
}

TEST_F(MeshFileTest, DamagedRecordsAreDiscardedAndCounted)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    for (const DamagedCase& c : damagedRecords()) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so that the count of 1 belongs to this record alone and a record
        // counted twice is noticed.
        discardedElementCount = 0;
        EXPECT_FALSE(readMesh(c.record));
        EXPECT_EQ(discardedElementCount, 1);
    }
}

TEST_F(MeshFileTest, DamagedTriangleListsAreDiscarded)
{
    SceneVersion version(20160914);
    // The body always holds the bytes of one triangle, whatever the count says, and `corner`
    // replaces its third index.
    auto triangles = [](int32_t count, int32_t corner) {
        ByteWriter body;
        normalisation(body);
        vertices(body, TRIANGLE_VERTICES).i32(count);
        for (int k = 0; k < 3; ++k)
            body.i32(k == 2 ? corner : k).zeros(8);
        body.i32(0).u8(0);
        return framed(ElementTagMesh, body.bytes());
    };
    // In order: an index just past the three vertices, a negative index, good indices with a count
    // of two but bytes for one, and a negative count.
    for (const std::string& record : {triangles(1, 3), triangles(1, -1), triangles(2, 2), triangles(-1, 2)}) {
        discardedElementCount = 0;
        EXPECT_FALSE(readMesh(record));
        EXPECT_EQ(discardedElementCount, 1);
    }
}

} // namespace
} // namespace tav::test
