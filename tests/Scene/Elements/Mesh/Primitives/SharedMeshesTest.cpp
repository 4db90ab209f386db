// The program-wide shared meshes: what each holds, and their release when the view goes.

#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"

#include "Scene/Elements/Mesh/MeshFixtures.h"

#include <cmath>
#include <set>

namespace tav::test {
namespace {

using SharedMeshesTest = MeshTest;

// Local holders build their own meshes; the instances are left to the release test alone, as a
// release lasts for the rest of the process.

TEST_F(SharedMeshesTest, SimpleSphereIsAFiveLevelIcosahedronSphereOfDataTypeOneWithNoSharpSide)
{
    SimpleSphere sphere;
    ASSERT_NE(sphere.mesh, nullptr);
    EXPECT_EQ(sphere.mesh->getDataType(), 1);
    EXPECT_EQ(sphere.renderMode, rtCOLOR);
    EXPECT_EQ(sphere.mesh->verts.size(), 10242u);
    for (const MeshEdge& e : sphere.mesh->edges)
        EXPECT_FALSE(e.sharp());
    for (const MeshVertex& v : sphere.mesh->verts)
        ASSERT_NEAR(length(v.pos), 2.0f, 1e-5f);
    EXPECT_EQ(sphere.mesh->edgeAttributes.size(), sphere.mesh->edges.size());
    EXPECT_EQ(sphere.mesh->check(), "");
    delete sphere.mesh;
}

TEST_F(SharedMeshesTest, XYZSphereKeepsTheSixColoursOfTheCube)
{
    XYZSphere sphere;
    std::set<MaterialWords> colours;
    for (const MaterialWords& words : sphere.mesh->edgeAttributes)
        colours.insert(words);
    EXPECT_EQ(colours.size(), 6u);
    for (const MeshVertex& v : sphere.mesh->verts)
        EXPECT_NEAR(length(v.pos - vec3(0.5f)), 0.5f, 1e-5f);
    EXPECT_EQ(sphere.mesh->check(), "");
    delete sphere.mesh;
}

TEST_F(SharedMeshesTest, HandleHoldersHoldTheirPrimitives)
{
    EXPECT_EQ(SimpleCube().mesh->verts.size(), 8u);
    EXPECT_TRUE(MeshQuad().mesh->verts[0].corner());
    const Box arrow = MeshArrow().mesh->boundingBox(mat34());
    EXPECT_FLOAT_EQ(float(arrow.min.z), 0.0f);
    EXPECT_FLOAT_EQ(float(arrow.max.z), 12.0f);
    EXPECT_FALSE(MeshArc().mesh->isEmpty());
    EXPECT_EQ(BoxRounded().mesh->componentCount, 21);
}

// Earlier tests of the process may have made or released any of the instances, so this test makes
// them all first and counts from what the release leaves.
TEST(SharedMeshesReleaseTest, ReleaseFreesEveryMeshOnceAndACopiedHandleKeepsItsCube)
{
    restorePrimitiveMeshes();
    Shared<Mesh> kept = SimpleCube::instance().mesh;
    gCustomShaderBoxRoundedMesh = Shared<ObjectShader>(new ObjectShader());
    releasePrimitiveMeshes();
    EXPECT_FALSE(SimpleCube::instance().mesh);
    EXPECT_FALSE(MeshQuad::instance().mesh);
    EXPECT_FALSE(MeshArrow::instance().mesh);
    EXPECT_FALSE(MeshArc::instance().mesh);
    EXPECT_FALSE(BoxRounded::instance().mesh);
    EXPECT_FALSE(gCustomShaderBoxRoundedMesh);
    EXPECT_EQ(SimpleSphere::instance().mesh, nullptr);
    EXPECT_EQ(XYZCube::instance().mesh, nullptr);
    EXPECT_EQ(XYZSphere::instance().mesh, nullptr);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->verts.size(), 8u);

    const int left = Element::COUNT;
    releasePrimitiveMeshes();
    EXPECT_EQ(Element::COUNT, left) << "a second release frees nothing";
    kept.reset();
    EXPECT_EQ(Element::COUNT, left - 1) << "only the copied cube was left";
}

} // namespace
} // namespace tav::test
