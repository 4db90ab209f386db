// Bones baked into meshes (a sphere at the top of a chain, the rounded segment to the parent's
// joint under a bone), their copies, and their record with its list of linked bones.

#include "Scene/ToolRecordFixtures.h"

#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/Tools/Bone/Bone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

namespace tav::test {
namespace {

// Bakes bones with bakeChildren and measures the resulting vertices, then checks cloning and the
// stored record. The parent decides the shape: a bone under the root becomes a sphere, a bone
// under a bone a rounded cone expressed in its own frame. Baking hands back a new tool and,
// through its last argument, the mesh which that tool holds, so the mesh is read while the baked
// tool is alive. Recording is paused where a subtree is baked or a record is loaded.
class BoneTest : public SceneTest {
protected:
    Bone* addBone(Tool* parent, const mat34& transform)
    {
        return static_cast<Bone*>(parent->addChild(new Bone(transform, mat34(), Material())));
    }
};

// Starts with the limits reversed, so the first vertex sets both; with no vertices lowZ stays
// above highZ.
struct BoneMeshExtent {
    double lowZ = 1e9, highZ = -1e9, radius = 0.0;
};

// Measures along z, the axis on which the tests place their joints, and takes the radius as the
// largest distance from that axis.
BoneMeshExtent boneMeshExtentOf(const Mesh& mesh)
{
    BoneMeshExtent e;
    for (size_t i = 0; i < mesh.verts.size(); ++i) {
        const vec3& p = mesh.verts[i].pos;
        e.lowZ = std::min(e.lowZ, double(p.z));
        e.highZ = std::max(e.highZ, double(p.z));
        e.radius = std::max(e.radius, std::hypot(double(p.x), double(p.y)));
    }
    return e;
}

// The bone's transform and pivot are handed to the baked tool as they are, so the expected mesh is
// the plain sphere, independent of where the bone stands.
TEST_F(BoneTest, ABoneUnderAnotherKindBakesIntoTheSubdividedIcosahedron)
{
    Bone* bone = addBone(root.get(), translationTransform(dvec3(1, 2, 3)));
    bone->pivot = diagonalTransform(2.0, dvec3());
    bone->material.value = 0.25f;
    Mesh* mesh = nullptr;
    std::unique_ptr<Tool> baked(bone->bakeChildren(false, false, mesh));
    ASSERT_TRUE(baked);
    EXPECT_EQ(baked->type(), Tool::TypeSimple);
    EXPECT_EQ(baked->element(), mesh);
    std::unique_ptr<Mesh> sphere(makeIcosahedronMesh()->subdivideToSphere(3, false, true, true));
    EXPECT_EQ(mesh->vertexCount, sphere->vertexCount);
    EXPECT_EQ(baked->transform, bone->transform);
    EXPECT_EQ(baked->pivot, bone->pivot);
    EXPECT_FLOAT_EQ(baked->material.value, 0.25f);
}

TEST_F(BoneTest, ABoneUnderABoneBakesTheSegmentToItsParentsJoint)
{
    struct Case {
        const char* name;
        mat34 local;
        double lowZ, highZ, radius;
    };
    // The child has twice the size and sits at z = 2. In its own frame the parent's joint is at -2
    // / 2 = -1 and the parent's radius is 0.5 / 2 = 0.25, so the mesh reaches down to -1.25.
    const mat34 doubled = diagonalTransform(2.0, dvec3(0, 0, 2));
    // In the nested case the parent's joint lies at -0.2 / 2 = -0.1 with radius 0.25 and reaches
    // to -0.35, which is inside the bone's own 0.5, so it adds nothing to the extent.
    const Case cases[] = {
        // The parent joint at the bone's own: the cone of length 0, a sphere of radius 0.5.
        {"identity", mat34(), -0.5, 0.5, 0.5},
        // Seen from the bone, the parent joint lies at z = -1 with radius 0.25.
        {"twice the parent's size", doubled, -1.25, 0.5, 0.5},
        // The bone's sphere holds the parent's: one sphere of 0.5 about the bone's joint.
        {"nested ends", diagonalTransform(2.0, dvec3(0, 0, 0.2)), -0.5, 0.5, 0.5},
    };
    Bone* parent = addBone(root.get(), mat34());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bone* bone = addBone(parent, c.local);
        bone->setSelectedFlag(true);
        Mesh* mesh = nullptr;
        std::unique_ptr<Tool> baked(bone->bakeChildren(false, false, mesh));
        ASSERT_TRUE(baked && mesh);
        EXPECT_EQ(baked->element(), mesh);
        // The extents below are taken from the raw vertex positions, which are in the bone's frame
        // only as long as the mesh has no offset and a scale of 1.
        EXPECT_EQ(mesh->normOffset, vec3());
        EXPECT_FLOAT_EQ(mesh->normScale, 1.0f);
        const BoneMeshExtent e = boneMeshExtentOf(*mesh);
        EXPECT_NEAR(e.lowZ, c.lowZ, 2e-3);
        EXPECT_NEAR(e.highZ, c.highZ, 2e-3);
        EXPECT_NEAR(e.radius, c.radius, 2e-3);
        EXPECT_TRUE(baked->isSelected()) << "a selected bone's mesh is selected";
        EXPECT_FALSE(baked->isLinked());
        // Removed before the next case, so that the parent has one child at a time.
        delete bone;
    }

    // With both joints in one place the bone still bakes as a rounded cone, here of length 0, and
    // not as the subdivided icosahedron of a bone under the root. The vertex counts show which one
    // was built.
    std::unique_ptr<Mesh> lengthZero(makeRoundedConeMesh(0.5f, 0.5f, 0.0f, 64, true));
    Bone* joint = addBone(parent, mat34());
    Mesh* mesh = nullptr;
    std::unique_ptr<Tool> baked(joint->bakeChildren(false, false, mesh));
    EXPECT_EQ(mesh->vertexCount, lengthZero->vertexCount);
}

TEST_F(BoneTest, ABoneWithChildrenBakesItsSubtreeWhenAskedTo)
{
    Bone* top = addBone(root.get(), mat34());
    addBone(top, translationTransform(dvec3(0, 0, 2)));
    history.recording = false;
    Mesh* mesh = nullptr;
    // The second argument asks for the whole subtree. The child's joint is at z = 2 and its radius
    // is 0.5, hence the expected top at 2.5.
    std::unique_ptr<Tool> baked(top->bakeChildren(false, true, mesh));
    history.recording = true;
    ASSERT_TRUE(baked && mesh);
    const BoneMeshExtent e = boneMeshExtentOf(*mesh);
    EXPECT_LT(e.lowZ, 0.0) << "the top's sphere";
    EXPECT_NEAR(e.highZ, 2.5, 2e-3) << "and the child's segment, to the child's joint";
}

TEST_F(BoneTest, ACopyHasNoElement)
{
    Bone* bone = addBone(root.get(), mat34());
    // Gives the source an element, so that the missing one on the copy is a result of cloning and
    // not of the source having none.
    bone->setSharedElement(elementOfKind(0));
    std::unique_ptr<Tool> copy(bone->clone(false, mat34(), mat34()));
    EXPECT_EQ(copy->type(), Tool::TypeBone);
    EXPECT_EQ(copy->element(), nullptr);
    copy->unlink(false);
}

TEST_F(BoneTest, BonesWriteNoLinkedBonesAndDropStoredOnes)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    Bone* bone = addBone(root.get(), mat34());
    std::ostringstream out;
    bone->writeChunk(out, ElementIndexMap());
    const std::string written = out.str();
    // The list of linked bones closes the record, so its count is the last four bytes.
    EXPECT_EQ(written.substr(written.size() - 4), ByteWriter().i32(0).bytes()) << "an empty list";
    EXPECT_EQ(bone->streamSize(), int32_t(written.size()));

    LogLines log;
    // A count of 2 followed by the indices 0 and 5. The reader has to pass over both entries even
    // though it keeps neither.
    const std::string linked = ByteWriter().i32(2).i32(0).i32(5).bytes();
    const std::string next = toolRecord(ToolTagSimple, toolBody().bytes());
    history.recording = false;
    LoadedTools loaded(toolRecord(ToolTagBone, toolBody().bytes() + linked) + next);
    history.recording = true;
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]->type(), Tool::TypeBone);
    ASSERT_TRUE(loaded[1]) << "the next record is read where the list ends";
    EXPECT_EQ(loaded[1]->type(), Tool::TypeSimple);
    // One message for the list as a whole, not one for each of its two entries.
    EXPECT_EQ(log.count("Linked bones of a bone dropped."), 1);
}

} // namespace
} // namespace tav::test
