/*
 * Reads vertex buffers back from GL to check what a mesh uploads for drawing and when. Faces are
 * cut into triangles and written corner by corner into parallel streams: positions in buffer 0,
 * packed normals in 1, ids in 2 and materials in 3. To see which buffers a build sends, the tests
 * first fill the stores with a known byte and then look for those that changed. This goes past the
 * dirty flags, so a buffer the mesh holds to be current keeps the filler.
 */
#include "Scene/Elements/Mesh/MeshDrawBuffers.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Elements/Mesh/PackedNormal.h"
#include "Scene/Elements/Mesh/StrokeFixtures.h"
#include "Scene/History/SceneHistory.h"
#include "Support/ElementDoubles.h"
#include "Support/GLTest.h"

#include <array>
#include <cstring>
#include <vector>

namespace tav::test {
namespace {

class MeshDrawBuffersTest : public ElementCountFixture<GLTest> {};

// The buffer's store; none for a buffer never uploaded, which has no GL store to read.
std::vector<std::byte> contents(const VertexBuffer& buffer)
{
    // A plain mesh leaves buffer 3 in this state, so an empty result is a normal answer and not a
    // failure.
    if (buffer.id == 0 || buffer.size == 0)
        return {};
    std::vector<std::byte> bytes(size_t(buffer.size));
    glBindBuffer(GL_ARRAY_BUFFER, buffer.id);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, buffer.size, bytes.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return bytes;
}

template <class T>
std::vector<T> records(const VertexBuffer& buffer)
{
    const std::vector<std::byte> bytes = contents(buffer);
    // The size is in bytes. T must be laid out exactly as the stream's record, without padding, or
    // the values would shift against the corners.
    std::vector<T> values(bytes.size() / sizeof(T));
    // Copied rather than cast, as a byte array may not be read as if it held objects of type T.
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

// Fills every byte of the buffer's store with 0xAB; a buffer never uploaded has no store to fill.
void overwrite(const VertexBuffer& buffer)
{
    if (buffer.id == 0 || buffer.size == 0)
        return;
    const std::vector<std::byte> sentinel(size_t(buffer.size), std::byte{0xAB});
    // Written straight to GL, so the mesh's dirty flags stay as they are.
    glBindBuffer(GL_ARRAY_BUFFER, buffer.id);
    glBufferSubData(GL_ARRAY_BUFFER, 0, buffer.size, sentinel.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The buffers among 0..3 whose stores were replaced since `overwrite` (a buffer without a store was
// never uploaded).
std::vector<int> uploadedBuffers(const Mesh& mesh)
{
    std::vector<int> uploaded;
    for (int k = 0; k < 4; ++k) {
        const std::vector<std::byte> bytes = contents(*mesh.buffers[size_t(k)]);
        // One differing byte is enough to count as an upload.
        if (!bytes.empty() && bytes != std::vector<std::byte>(bytes.size(), std::byte{0xAB}))
            uploaded.push_back(k);
    }
    return uploaded;
}

TEST_F(MeshDrawBuffersTest, AQuadIsDrawnAsTheFanOfItsFirstCorner)
{
    auto mesh = buildMesh(grid(1));
    ASSERT_TRUE(mesh->buildGeometry());
    EXPECT_EQ(mesh->drawVertexCount(), 6);
    EXPECT_FALSE(mesh->buffersDirty());
    const std::vector<int> corners = mesh->faceVertices(mesh->faces[0]); // a, b, c, d
    const std::vector<vec3> positions = records<vec3>(*mesh->buffers[0]);
    // Two triangles that share corner 0: a, b, c and a, c, d.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(positions.size(), 6u);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(positions[size_t(k)], mesh->verts[size_t(corners[size_t(order[k])])].pos) << "corner " << k;
    for (const uint32_t normal : records<uint32_t>(*mesh->buffers[1]))
        EXPECT_EQ(normal, packNormal(vec3(0, 0, 1)));
    for (const auto& ids : records<std::array<int32_t, 3>>(*mesh->buffers[2]))
        EXPECT_EQ(ids, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(mesh->buffers[3]->size, 0) << "no materials on a plain mesh";
}

TEST_F(MeshDrawBuffersTest, CornersTakeTheNormalOfTheirOwnFace)
{
    auto mesh = buildMesh(cube());
    // The faces of a cube meet at 90 degrees, so all its edges become sharp and no normal is
    // averaged across them.
    mesh->markSharpEdgesByAngle(30.0f);
    ASSERT_TRUE(mesh->buildGeometry());
    const std::vector<uint32_t> normals = records<uint32_t>(*mesh->buffers[1]);
    const auto ids = records<std::array<int32_t, 3>>(*mesh->buffers[2]);
    ASSERT_EQ(normals.size(), 36u);
    // The third id of a corner is the index of its face. There are 36 corners: 6 quads of 2
    // triangles.
    for (size_t k = 0; k < normals.size(); ++k)
        EXPECT_EQ(normals[k], mesh->faces[size_t(ids[k][2])].normal);
}

TEST_F(MeshDrawBuffersTest, OnlyDirtyBuffersUpload)
{
    auto mesh = buildMesh(cube());
    // Gives the mesh materials, so that buffer 3 has a store too and all four can be watched.
    mesh->setDataType(1);
    ASSERT_TRUE(mesh->buildGeometry());
    for (int k = 0; k < 4; ++k)
        overwrite(*mesh->buffers[size_t(k)]);

    EXPECT_TRUE(mesh->buildGeometry());
    EXPECT_TRUE(uploadedBuffers(*mesh).empty()) << "nothing dirty, nothing sent";

    // The build above sent nothing, so the filler is still in place and need not be written again.
    mesh->buffers[3]->dirty = true;
    mesh->buildGeometry();
    EXPECT_EQ(uploadedBuffers(*mesh), std::vector<int>{3});

    // Buffer 3 now holds real data and would be reported again without a new fill.
    for (int k = 0; k < 4; ++k)
        overwrite(*mesh->buffers[size_t(k)]);
    mesh->buffers[0]->dirty = true;
    mesh->buffers[2]->dirty = true;
    mesh->buildGeometry();
    EXPECT_EQ(uploadedBuffers(*mesh), (std::vector<int>{0, 2}));
}

TEST_F(MeshDrawBuffersTest, StagingInPartsGivesTheSameStreams)
{
    auto mesh = buildMeshOf<Mesh>(grid(4), 0, 1);
    // A different value on each half-edge, so that a corner which lands in the wrong place changes
    // buffer 3.
    for (size_t i = 0; i < mesh->edgeAttributes.size(); ++i)
        mesh->edgeAttributes[i][0] = uint32_t(i);
    mesh->updateNormals();
    ASSERT_TRUE(mesh->buildGeometry());
    std::vector<std::vector<std::byte>> whole;
    for (int k = 0; k < 4; ++k)
        whole.push_back(contents(*mesh->buffers[size_t(k)]));

    // 16 quads make 32 triangles, so 96 corners.
    const size_t corners = 3 * size_t(mesh->triangleCount);
    // One stream at a time (all of buffer 3 fits, not all four), then parts of 7 corners of 16 bytes.
    for (const size_t staging : {corners * 16, size_t(7 * 16 + 5)}) {
        SCOPED_TRACE(staging);
        // The second size is 117 bytes, which leaves 5 over after 7 records. At 7 corners a part,
        // 96 corners take 13 full parts and one of 5, and the cuts fall inside triangles.
        std::vector<std::byte> memory(staging);
        for (int k = 0; k < 4; ++k)
            overwrite(*mesh->buffers[size_t(k)]);
        // The first build cleared the flags. With the filler in the stores, a part that is skipped
        // or put at the wrong offset shows up as a difference.
        mesh->setBuffersDirty(true);
        mesh_draw::buildStreams(*mesh, 15, {}, memory.data(), memory.size());
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(contents(*mesh->buffers[size_t(k)]), whole[size_t(k)]) << "buffer " << k;
        EXPECT_EQ(mesh->drawVertexCount(), int(corners));
    }
}

TEST_F(MeshDrawBuffersTest, ASculptStrokeDrawsItsWorkingPositionsOnly)
{
    History& history = History::instance();
    const bool wasRecording = history.recording;
    history.recording = false; // the commit's command is not kept
    auto mesh = buildMeshOf<BrushedMesh>(grid(2));
    ASSERT_TRUE(mesh->buildGeometry());
    const std::vector<std::byte> normalsBefore = contents(*mesh->buffers[1]);
    StrokeDriver stroke(*mesh, 24);
    stroke.begin(sampleAt(vec3(1, 1, 0), 0.5f));
    // Filled after the stroke has begun, so that only the uploads of the next build are seen.
    for (int k = 0; k < 4; ++k)
        overwrite(*mesh->buffers[size_t(k)]);
    ASSERT_TRUE(mesh->buildGeometry());
    EXPECT_EQ(uploadedBuffers(*mesh), std::vector<int>{0});
    int lifted = 0;
    // 0.5 is exact in a float, so the lifted corners can be compared directly. The centre lies on
    // the fan diagonal of two of its four quads: 2 + 2 + 1 + 1 corners.
    for (const vec3& p : records<vec3>(*mesh->buffers[0]))
        lifted += p.z == 0.5f ? 1 : 0;
    EXPECT_EQ(lifted, 6) << "vertex 4 is a corner of six triangles";
    // The stroke works on positions of its own; the mesh's vertex stays flat while it runs.
    EXPECT_EQ(mesh->verts[4].pos.z, 0.0f);

    // Ending the stroke commits the lifted positions, and with them the normals have to be sent
    // again.
    stroke.end(sampleAt(vec3(1, 1, 0), 0.5f));
    ASSERT_TRUE(mesh->buildGeometry());
    EXPECT_NE(contents(*mesh->buffers[1]), normalsBefore) << "normals follow once the stroke is committed";
    history.recording = wasRecording;
}

} // namespace
} // namespace tav::test
