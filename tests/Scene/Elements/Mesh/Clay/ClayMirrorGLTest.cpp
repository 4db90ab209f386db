// The clay's GPU mirror on the real context: every texture read back equals the CPU packing, the
// normal passes give face and corner normals, an upload starts the index triples afresh, and
// clone and conversion carry the GPU positions.

#include "OpenGL/Passes/PassFixtures.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Clay/ClayGLState.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace tav::test {
namespace {

using ClayMirrorGLTest = GLTest;

// Builds the mesh, converts it and uploads it, so callers get a mirror that is ready to read. The
// check is an EXPECT because a fatal assertion can't be used in a function that returns a value;
// after a failed upload the test still receives the clay.
std::unique_ptr<Clay> uploadedClayOf(const PolygonSoup& soup)
{
    auto clay = std::make_unique<Clay>(*buildMesh(soup));
    EXPECT_TRUE(clay->buildGeometry());
    return clay;
}

// Unlike uploadedClayOf, this leaves the mirror unbuilt, so a test can still change the data type
// or corner materials. The caller must run buildGeometry before it reads a texture.
std::unique_ptr<Clay> creasedClayOf()
{
    auto mesh = sharpCube();
    return std::make_unique<Clay>(*mesh);
}

// Reads the texture at its own size, padding texels included. Word and channels must match the
// texture's format, because readWholeTexture gets a bare pointer and can't check the buffer's
// length.
template <class Word>
std::vector<Word> mirrorTexels(Texture2D* t, size_t channels)
{
    std::vector<Word> texels(size_t(t->width()) * size_t(t->height()) * channels);
    readWholeTexture(t, texels.data());
    return texels;
}

// Runs a CPU packer over a buffer sized from the layout. Since mirrorTexels sizes its buffer from
// the texture instead, comparing the two vectors also catches a texture whose texel count differs
// from the layout's.
template <class Word, class Pack>
std::vector<Word> packedTexels(const Clay& clay, const ClayTextureSize& size, size_t channels, Pack pack)
{
    std::vector<Word> texels(size.texels() * channels);
    pack(clay, clay.layout, texels.data());
    return texels;
}

// Holds straight after an upload, before any pass has written to a position or material texture.
// The label tells the test's three meshes apart in the failure output.
void expectMirrorEqualsPacking(Clay& clay, const char* what)
{
    const ClayLayout& L = clay.layout;
    EXPECT_EQ(mirrorTexels<uint32_t>(clay.vertsInfo.get(), 1),
              packedTexels<uint32_t>(clay, L.vertices, 1, packVertsInfo))
        << what;
    EXPECT_EQ(mirrorTexels<uint32_t>(clay.edgesVE.get(), 4), packedTexels<uint32_t>(clay, L.halfEdges, 4, packEdgesVE))
        << what;
    EXPECT_EQ(mirrorTexels<uint32_t>(clay.edgesHFE.get(), 4),
              packedTexels<uint32_t>(clay, L.halfEdges, 4, packEdgesHFE))
        << what;
    EXPECT_EQ(mirrorTexels<uint32_t>(clay.facesEdgeComponentPatch.get(), 3),
              packedTexels<uint32_t>(clay, L.faces, 3, packFaces))
        << what;
    // An upload must fill all the position and material copies, not just the current one, so the
    // loops compare each texture with the same packing.
    for (Texture2D* p : clay.positions)
        EXPECT_EQ(mirrorTexels<float>(p, 3), packedTexels<float>(clay, L.vertices, 3, packPositions)) << what;
    for (Texture2D* m : clay.materials)
        EXPECT_EQ(mirrorTexels<uint32_t>(m, 4), packedTexels<uint32_t>(clay, L.halfEdges, 4, packMaterials)) << what;
}

TEST_F(ClayMirrorGLTest, EveryTextureHoldsThePackedRecords)
{
    auto triangle = uploadedClayOf(singleTriangle());
    expectMirrorEqualsPacking(*triangle, "triangle");
    EXPECT_EQ(triangle->drawVertexCount(), 3);
    auto quad = uploadedClayOf({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}});
    expectMirrorEqualsPacking(*quad, "quad");
    // The quad is fanned into two triangles of three corners each, hence 6; the cube's 36 below is
    // 12 triangles.
    EXPECT_EQ(quad->drawVertexCount(), 6);
    auto creased = creasedClayOf();
    creased->setDataType(1);
    // With data type 0 the packer writes the default words, so type 1 is set first and one
    // half-edge gets distinct words. A mirror that ignored stored materials would then differ.
    creased->edgeAttributes[5] = {0x12345678u, 1u, 2u, 3u};
    ASSERT_TRUE(creased->buildGeometry());
    expectMirrorEqualsPacking(*creased, "crease");
    EXPECT_EQ(creased->drawVertexCount(), 36);
}

TEST_F(ClayMirrorGLTest, FaceNormalsFollowTheWindingAndCornerWalksStopAtBordersAndCreases)
{
    auto triangle = uploadedClayOf(singleTriangle());
    // The normals are read as four floats a texel, so face 0 occupies entries 0 to 2 and half-edge
    // e starts at 4 * e.
    const std::vector<float> faceNormal = readTexels(*triangle->facesNormal);
    EXPECT_NEAR(faceNormal[0], 0.0f, 1e-3f);
    EXPECT_NEAR(faceNormal[1], 0.0f, 1e-3f);
    EXPECT_NEAR(faceNormal[2], 1.0f, 1e-3f);
    const std::vector<float> corners = readTexels(*triangle->edgesNormal);
    for (size_t e = 0; e < 3; ++e)
        EXPECT_NEAR(corners[4 * e + 2], 1.0f, 1e-3f) << "the border ends the walk at the one face, " << e;

    auto creased = creasedClayOf();
    ASSERT_TRUE(creased->buildGeometry());
    const std::vector<float> normals = readTexels(*creased->edgesNormal);
    for (size_t e = 0; e < creased->edges.size(); ++e) {
        const vec3 n(normals[4 * e], normals[4 * e + 1], normals[4 * e + 2]);
        // The reference comes from the CPU: the half-edge names its face, and the corner normal
        // must equal that face's normal because the creases keep neighbouring faces out of the
        // sum.
        const dvec3 face = creased->faceNormal(creased->faces[size_t(creased->edges[e].f)]);
        EXPECT_NEAR(double(n.x), face.x, 1e-3) << "every corner of a sharp cube has its face's normal, " << e;
        EXPECT_NEAR(double(n.y), face.y, 1e-3) << e;
        EXPECT_NEAR(double(n.z), face.z, 1e-3) << e;
    }

    auto smooth = uploadedClayOf(cube());
    const std::vector<float> rounded = readTexels(*smooth->edgesNormal);
    // Three perpendicular unit normals add up to a vector of length sqrt(3), so each normalized
    // component has magnitude 1 / sqrt(3), about 0.577. The sign depends on the corner, hence the
    // fabs below.
    const float third = 1.0f / std::sqrt(3.0f);
    for (size_t e = 0; e < smooth->edges.size(); ++e)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(std::fabs(rounded[4 * e + size_t(k)]), third, 1e-3f) << "a smooth corner sums three faces";
}

TEST_F(ClayMirrorGLTest, AnUploadStartsTheTriplesAfreshWithEqualCopies)
{
    auto clay = uploadedClayOf(singleTriangle());
    // Both triples are moved off their initial state first; otherwise the comparisons with a
    // default ClayTriple would pass even if the upload left them alone.
    clay->positionsIndex.swapCurrentPrevious();
    clay->materialsIndex.swapCurrentPrevious();
    std::vector<float> moved = mirrorTexels<float>(clay->positions[1], 3);
    // Alters the x of vertex 0 on the GPU alone. If the upload skipped this copy, the 5 would
    // survive and the copies would differ.
    moved[0] = 5.0f;
    writeWholeTexture(clay->positions[1], moved.data());
    clay->updateGeometry(0);
    ASSERT_TRUE(clay->mirrored());
    EXPECT_EQ(clay->positionsIndex, ClayTriple());
    EXPECT_EQ(clay->materialsIndex, ClayTriple());
    const std::vector<float> first = mirrorTexels<float>(clay->positions[0], 3);
    EXPECT_EQ(mirrorTexels<float>(clay->positions[1], 3), first);
    EXPECT_EQ(mirrorTexels<float>(clay->positions[2], 3), first);
}

TEST_F(ClayMirrorGLTest, CloneAndConversionCarryTheSculptedPositions)
{
    auto clay = uploadedClayOf(singleTriangle());
    std::vector<float> sculpted = mirrorTexels<float>(clay->positions[0], 3);
    // Component z of vertex 1, written to the texture but not to clay->verts. The clone and the
    // converted mesh can show 0.75 only if they read the positions back from the GPU. The value is
    // exact in binary, so the checks can use equality.
    sculpted[3 * 1 + 2] = 0.75f;
    writeWholeTexture(clay->positions[0], sculpted.data());

    const std::unique_ptr<Element> copy(clay->clone());
    ASSERT_EQ(copy->Type(), ElementKindClay);
    auto& copied = static_cast<Clay&>(*copy);
    EXPECT_FALSE(copied.mirrored()) << "the copy builds its own mirror";
    EXPECT_EQ(copied.verts[1].pos.z, 0.75f);
    ASSERT_TRUE(copied.buildGeometry());
    // Entry 5 is 3 * 1 + 2 again. It shows that the copy's new mirror was packed from the carried
    // position.
    EXPECT_EQ(mirrorTexels<float>(copied.positions[0], 3)[5], 0.75f);
    // Distinct texture objects, so a later pass on the copy can't change the original.
    EXPECT_NE(copied.positions[0], clay->positions[0]);

    const std::unique_ptr<Mesh> mesh(clay->toMesh());
    EXPECT_EQ(mesh->Type(), ElementKindMesh);
    EXPECT_EQ(mesh->verts[1].pos.z, 0.75f);
    // The converted mesh must still upload its own buffers before it is drawn.
    EXPECT_TRUE(mesh->buffersDirty());
}

// A mesh without records is refused rather than given zero-sized textures, and the refusal leaves
// the clay unmirrored.
TEST_F(ClayMirrorGLTest, AnEmptyMeshBuildsNothing)
{
    Clay empty;
    EXPECT_FALSE(empty.buildGeometry());
    EXPECT_FALSE(empty.mirrored());
}

} // namespace
} // namespace tav::test
