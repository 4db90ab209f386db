// The CPU tables of the clay's GPU mirror: texture sizes, packed references and flag bits of every
// record texture, the corner list, and the capacity of the staging pad.

#include "Scene/Elements/Mesh/Clay/ClayPacking.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tav::test {
namespace {

using ClayPackingTest = MeshTest;

// The record index a packed reference names in a texture of the width.
int clayUnpacked(uint32_t p, int width) { return int(p & 0x3fffu) + int((p >> 14) & 0x3fffu) * width; }

// The width is the root rounded down, then raised to the next even number if odd; the height is
// the record count divided by the width, rounded up. For 25 records the root 5 becomes width 6,
// and 25 / 6 needs 5 rows.
TEST(ClayTextureSizeTest, WidthIsTheEvenFloorOfTheRootAndHeightCoversTheRest)
{
    struct Case {
        size_t records;
        int width, height;
    };
    // The last two rows show a full square and its overflow: one more record keeps the width at
    // 4096 and opens a new row.
    const Case cases[] = {{1, 2, 1},
                          {3, 2, 2},
                          {4, 2, 2},
                          {5, 2, 3},
                          {9, 4, 3},
                          {16, 4, 4},
                          {25, 6, 5},
                          {36, 6, 6},
                          {4096 * 4096, 4096, 4096},
                          {4096 * 4096 + 1, 4096, 4097}};
    for (const Case& c : cases) {
        const ClayTextureSize size = clayTextureSize(c.records);
        EXPECT_EQ(size.width, c.width) << c.records;
        EXPECT_EQ(size.height, c.height) << c.records;
    }
}

// Index 13 at width 6 is column 1 of row 2, and the row sits 14 bits up. A reference therefore
// means nothing without the width of the texture it points into.
TEST(ClayTextureSizeTest, ReferencesPackColumnAndRowWithNoRecordForNegatives)
{
    EXPECT_EQ(clayPackedIndex(0, 6), 0u);
    EXPECT_EQ(clayPackedIndex(5, 6), 5u);
    EXPECT_EQ(clayPackedIndex(13, 6), 1u | 2u << 14);
    EXPECT_EQ(clayPackedIndex(-1, 6), CLAY_NO_RECORD);
}

TEST_F(ClayPackingTest, ATriangleFillsThreeRecordsOfEachTableAndMarksItsBorders)
{
    const auto mesh = buildMesh(singleTriangle());
    const ClayLayout layout(*mesh);
    EXPECT_EQ(layout.vertices.width, 2);
    EXPECT_EQ(layout.vertices.height, 2);
    EXPECT_EQ(layout.halfEdges.width, 2);
    EXPECT_EQ(layout.halfEdges.height, 2);
    EXPECT_EQ(layout.faces.width, 2);
    EXPECT_EQ(layout.faces.height, 1);

    // One word a vertex texel, four a half-edge texel and three a face texel, times the texel
    // counts checked above: 4, 16, 16 and 2 * 3 = 6. The packers also write the padding, so the
    // buffers must cover whole textures.
    std::vector<uint32_t> info(4), ve(16), hfe(16), faces(6);
    packVertsInfo(*mesh, layout, info.data());
    packEdgesVE(*mesh, layout, ve.data());
    packEdgesHFE(*mesh, layout, hfe.data());
    packFaces(*mesh, layout, faces.data());
    for (size_t v = 0; v < 3; ++v)
        EXPECT_EQ(clayUnpacked(info[v] & 0x0fffffffu, 2), mesh->verts[v].e) << v;
    EXPECT_EQ(info[3], CLAY_INVALID) << "padding";
    for (size_t e = 0; e < 3; ++e) {
        const MeshEdge& edge = mesh->edges[e];
        EXPECT_EQ(ve[4 * e], clayPackedIndex(edge.v0, 2) | CLAY_SHARP) << e;
        EXPECT_EQ(ve[4 * e + 1], clayPackedIndex(edge.v1, 2) | CLAY_SHARP) << e;
        EXPECT_EQ(ve[4 * e + 2], clayPackedIndex(edge.e0, 2)) << e;
        EXPECT_EQ(ve[4 * e + 3], clayPackedIndex(edge.e1, 2)) << e;
        // The pattern for no record fills the low 28 bits; the top bit is set in addition, which
        // is why this isn't plain CLAY_NO_RECORD.
        EXPECT_EQ(hfe[4 * e], 0x8fffffffu) << "a border has no twin, " << e;
        EXPECT_EQ(hfe[4 * e + 1], CLAY_SHARP) << "face 0, sharp, " << e;
        EXPECT_EQ(hfe[4 * e + 2], clayPackedIndex(mesh->sharpStartEdge(int(e)), 2)) << e;
        EXPECT_EQ(hfe[4 * e + 3], clayPackedIndex(edge.e1, 2) | CLAY_SHARP) << e;
    }
    // Words 12 to 15 are the fourth texel, for which the triangle has no half-edge.
    for (size_t k = 12; k < 16; ++k) {
        EXPECT_EQ(ve[k], CLAY_INVALID);
        EXPECT_EQ(hfe[k], CLAY_INVALID);
    }
    EXPECT_EQ(faces[0], clayPackedIndex(mesh->faces[0].e, 2));
    // Component and patch are stored as plain integers, not as packed references, and are cast
    // back to int so that signed values compare correctly.
    EXPECT_EQ(int(faces[1]), int(mesh->faces[0].c));
    EXPECT_EQ(int(faces[2]), mesh->faces[0].p);
    EXPECT_EQ(faces[3], CLAY_INVALID);
    EXPECT_EQ(faces[5], CLAY_INVALID);

    // Two integers a corner, the vertex reference and then the half-edge reference. packCorners
    // returns the number of corners, not of triangles or integers.
    std::vector<int32_t> corners(6);
    ASSERT_EQ(clayTriangleCount(*mesh), 1u);
    ASSERT_EQ(packCorners(*mesh, layout, corners.data()), 3u);
    for (size_t c = 0; c < 3; ++c)
        EXPECT_EQ(mesh->edges[size_t(clayUnpacked(uint32_t(corners[2 * c + 1]), 2))].v1,
                  clayUnpacked(uint32_t(corners[2 * c]), 2))
            << "corner " << c << " carries the half-edge ending at its vertex";
}

TEST_F(ClayPackingTest, AQuadFansIntoTwoTrianglesWhoseCornersCarryTheirIncomingHalfEdges)
{
    const auto mesh = buildMesh({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}});
    const ClayLayout layout(*mesh);
    // Two triangles of three corners with two integers each. The fan is A B C, then A C D, so
    // corner 3 starts at entry 6 and corner 4 at entry 8.
    std::vector<int32_t> corners(12);
    ASSERT_EQ(packCorners(*mesh, layout, corners.data()), 6u);
    // Vertex and half-edge references are unpacked with separate widths because they point into
    // different textures; the two are equal here just because both tables hold four records.
    const int W = layout.halfEdges.width, VW = layout.vertices.width;
    const MeshEdge& e0 = mesh->edges[size_t(mesh->faces[0].e)];
    EXPECT_EQ(clayUnpacked(uint32_t(corners[0]), VW), e0.v0) << "corner A: the first half-edge's start";
    EXPECT_EQ(clayUnpacked(uint32_t(corners[1]), W), e0.e0);
    EXPECT_EQ(clayUnpacked(uint32_t(corners[2]), VW), e0.v1);
    EXPECT_EQ(clayUnpacked(uint32_t(corners[3]), W), mesh->faces[0].e);
    EXPECT_EQ(corners[6], corners[0]) << "both triangles share corner A";
    EXPECT_EQ(corners[8], corners[4]) << "the second starts at the first's last corner";
    std::vector<int> seen;
    for (size_t c = 0; c < 6; ++c) {
        const int v = clayUnpacked(uint32_t(corners[2 * c]), VW), h = clayUnpacked(uint32_t(corners[2 * c + 1]), W);
        // This holds for the corners on the fan's diagonal too: they carry a real half-edge of the
        // quad, since the diagonal has none of its own.
        EXPECT_EQ(mesh->edges[size_t(h)].v1, v) << c;
        seen.push_back(v);
    }
    for (int v = 0; v < 4; ++v)
        EXPECT_NE(std::find(seen.begin(), seen.end(), v), seen.end()) << v;
}

// Flag 0x04 becomes CLAY_ANCHOR, SHARP becomes CLAY_SHARP, and 0x08 with 0x10 fill bits 28 and 29.
// ACTIVE leaves no trace in the word.
TEST_F(ClayPackingTest, VertexFlagsGoToTheHighBitsAndAMissingHalfEdgeIsNoRecord)
{
    auto mesh = buildMesh(singleTriangle());
    mesh->verts[0].flags = uint8_t(MeshFlags::ACTIVE | 0x04);
    mesh->verts[1].flags = uint8_t(MeshFlags::ACTIVE | MeshFlags::SHARP | 0x08 | 0x10);
    mesh->verts[2].e = -1;
    mesh->verts[2].flags = uint8_t(MeshFlags::ACTIVE | 0x04);
    const ClayLayout layout(*mesh);
    std::vector<uint32_t> info(4);
    packVertsInfo(*mesh, layout, info.data());
    EXPECT_EQ(info[0], clayPackedIndex(mesh->verts[0].e, 2) | CLAY_ANCHOR) << "a fixed vertex: bit 30";
    EXPECT_EQ(info[1], clayPackedIndex(mesh->verts[1].e, 2) | CLAY_SHARP | 0x30000000u);
    // The no-record pattern 0x0fffffff combined with bit 30, so a vertex without a half-edge still
    // keeps its flags.
    EXPECT_EQ(info[2], 0x4fffffffu) << "no half-edge, with its flags";
}

TEST_F(ClayPackingTest, CornerMaterialsAreTheStoredOnesOnlyWithDataType1)
{
    auto mesh = buildMesh(singleTriangle());
    const ClayLayout layout(*mesh);
    // Prefilled with 7 so that the zeros expected in the padding must have been written by the
    // packer.
    std::vector<uint32_t> words(16, 7u);
    packMaterials(*mesh, layout, words.data());
    for (size_t e = 0; e < 3; ++e)
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(words[4 * e + k], Material::DEFAULT_WORDS[k]) << "data type 0, " << e;
    mesh->setDataType(1);
    mesh->edgeAttributes[1] = {1u, 2u, 3u, 4u};
    packMaterials(*mesh, layout, words.data());
    // Words 4 to 7 belong to half-edge 1; half-edge 0 was given no material and keeps the
    // defaults.
    EXPECT_EQ(words[4], 1u);
    EXPECT_EQ(words[7], 4u);
    EXPECT_EQ(words[0], Material::DEFAULT_WORDS[0]);
    for (size_t k = 12; k < 16; ++k)
        EXPECT_EQ(words[k], 0u) << "padding";
}

TEST(ClayCapacityTest, EachTableMustFitTheStagingPad)
{
    struct Case {
        size_t vertices, halfEdges, triangles;
        bool fits;
    };
    // Padding counts towards the limit: 22369621 records of 12 bytes would just fit in 256 MiB,
    // but their 4730 x 4730 texture takes 268474800 bytes against 268435456. The triangle list has
    // no padding, so 11184810 * 24 = 268435440 fits and one more triangle doesn't. Zero vertices
    // are refused as well.
    const Case cases[] = {
        {22000000, 1000, 10, true},         // 4690 x 4691 position texels, 12 bytes each
        {22369621, 1000, 10, false},        // 4730 x 4730 texels pass 256 MiB
        {1000, 4096 * 4096, 10, true},      // 16 bytes a half-edge texel: exactly 256 MiB
        {1000, 4096 * 4096 + 1, 10, false}, // one more row
        {1000, 1000, 11184810, true},       // 24 bytes a triangle
        {1000, 1000, 11184811, false},      {0, 1000, 10, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clayMirrorFits(c.vertices, c.halfEdges, c.triangles), c.fits)
            << c.vertices << " " << c.halfEdges << " " << c.triangles;
}

} // namespace
} // namespace tav::test
