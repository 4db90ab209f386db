// The object panel's replace actions on the program's scene: conversions that reach every object
// sharing the element, the private copy of " Unique", the subtree merged into one mesh and the
// sprite and decal of one image, and bone chains turned into jointed rigid bodies, each one history
// step that undoes to the tree before it.

#include "OpenGL/ViewActions/ReplaceObjectActions.h"

#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Decal.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Elements/Sprite.h"
#include "Scene/SceneEditFixtures.h"
#include "Scene/ScenePhysics.h"
#include "Scene/Tools/Bone/Bone.h"
#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tav::test {
namespace {

class ReplaceObjectActionsTest : public SceneEditTest {
protected:
    ReplaceObjectActionsTest() : SceneEditTest(Scene::instance()) {}

    // A plain tool with a unit cube under parent (the root for null).
    Tool* cubeUnder(Tool* parent, const mat34& transform = mat34())
    {
        auto* tool = new Tool(Shared<Element>(buildMesh(cube()).release()), transform, mat34(), Material());
        (parent ? parent : sceneRoot())->addChild(tool);
        scene.rebuildInstances(false);
        return tool;
    }

    Tool* boneUnder(Tool* parent, const mat34& transform)
    {
        auto* bone = new Bone(transform, mat34(), Material());
        (parent ? parent : sceneRoot())->addChild(bone);
        scene.rebuildInstances(false);
        return bone;
    }

    void TearDown() override
    {
        SceneEditTest::TearDown();
        ScenePhysics::instance().pendingOverlapTests.clear();
    }

    std::vector<Tool*> convertChainWithHub(bool dynamic);

    GLView view;
};

// Every tool of the subtree of the kind, in tree order.
std::vector<Tool*> toolsOfSubtree(Tool* top, bool (Tool::*kind)() const)
{
    std::vector<Tool*> found;
    std::vector<Tool*> open{top};
    while (!open.empty()) {
        Tool* tool = open.front();
        open.erase(open.begin());
        if ((tool->*kind)())
            found.push_back(tool);
        open.insert(open.end(), tool->children.begin(), tool->children.end());
    }
    return found;
}

// Two linked duplicates share their mesh: converting one converts both, in one step.
TEST_F(ReplaceObjectActionsTest, ConvertingOneOfTwoLinkedDuplicatesConvertsBoth)
{
    Tool* a = cubeUnder(nullptr);
    Tool* b = sceneRoot()->addChild(a->clone(false, translationTransform(dvec3(2, 0, 0)), mat34()));
    scene.rebuildInstances(false);
    ASSERT_EQ(a->element(), b->element());
    history.clearCommands();
    Tool* converted = nullptr;
    expectOneStepThatUndoes([&] { converted = replaceObjectWithClay(view, a, false); }, "to Clay");
    ASSERT_TRUE(converted);
    EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Replace Object"});
    ASSERT_TRUE(converted->element());
    EXPECT_EQ(converted->element()->Type(), ElementKindClay);
    EXPECT_EQ(b->element(), converted->element()) << "the duplicate shares the new Clay";
}

// A plain object whose element is a mesh already is replaced by a new plain object sharing it.
TEST_F(ReplaceObjectActionsTest, AMeshObjectIsReplacedByAPlainObjectSharingItsMesh)
{
    Tool* holder = cubeUnder(nullptr);
    Tool* tool = cubeUnder(holder, translationTransform(dvec3(0, 1, 0)));
    Element* mesh = tool->element();
    history.clearCommands();
    Tool* replaced = nullptr;
    expectOneStepThatUndoes([&] { replaced = replaceObjectElement(view, tool, false); }, "to mesh");
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced, tool);
    EXPECT_EQ(replaced->element(), mesh);
    EXPECT_EQ(replaced->Parent, holder);
    expectNearMatrix(replaced->localMatrix(), translationTransform(dvec3(0, 1, 0)), "its placement");
}

// " Hierarchy To Mesh": one new object under the object's parent with the mesh of the whole
// subtree, where the object and its children were.
TEST_F(ReplaceObjectActionsTest, HierarchyToMeshMergesTheSubtreeIntoOneObject)
{
    Tool* top = cubeUnder(nullptr);
    cubeUnder(top, translationTransform(dvec3(3, 0, 0)));
    cubeUnder(top, translationTransform(dvec3(0, 3, 0)));
    history.clearCommands();
    Tool* merged = nullptr;
    expectOneStepThatUndoes([&] { merged = replaceObjectElement(view, top, true); }, "hierarchy to mesh");
    ASSERT_TRUE(merged);
    ASSERT_EQ(sceneRoot()->children.size(), 1u);
    EXPECT_EQ(sceneRoot()->children.front(), merged);
    EXPECT_TRUE(merged->children.empty());
    ASSERT_TRUE(merged->element() && merged->element()->Type() == ElementKindMesh);
    const auto* mesh = static_cast<const Mesh*>(merged->element());
    EXPECT_EQ(mesh->faceCount, 18) << "three cubes";
    EXPECT_NEAR(enclosedVolume(*mesh), 3.0, 1e-6);
}

// An object without mesh geometry and without children has nothing to convert: no object is
// built, the object stays, and no group is left open.
TEST_F(ReplaceObjectActionsTest, AnObjectWithoutMeshGeometryConvertsToNothing)
{
    Tool* curve = sceneRoot()->addChild(newTool(Shared<Element>(new Curve({vec3(0, 0, 0), vec3(1, 1, 0)}, false, 0))));
    scene.rebuildInstances(false);
    history.clearCommands();
    EXPECT_EQ(replaceObjectElement(view, curve, false), nullptr);
    EXPECT_EQ(replaceObjectWithClay(view, curve, false), nullptr);
    EXPECT_FALSE(history.lastIsOpenGroup());
    ASSERT_EQ(sceneRoot()->children.size(), 1u);
    EXPECT_EQ(sceneRoot()->children.front(), curve);
    EXPECT_EQ(curve->element()->Type(), ElementKindCurve);
}

// " Unique" installs a fresh copy even for an element no other object shares; a swept shape's
// curve parts ask for one, a mesh has none to give.
TEST_F(ReplaceObjectActionsTest, UniqueGivesEvenALoneObjectACopyOfItsOwn)
{
    Tool* tool = cubeUnder(nullptr);
    Element* shared = tool->element();
    history.clearCommands();
    EXPECT_FALSE(makeElementUnique(view, nullptr, 0));
    EXPECT_FALSE(makeElementUnique(view, tool, 1)) << "a mesh has no axis curve";
    EXPECT_EQ(history.count(), 0);
    expectOneStepThatUndoes([&] { EXPECT_TRUE(makeElementUnique(view, tool, 0)); }, "unique");
    EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Unique Element"});
    ASSERT_NE(tool->element(), shared);
    EXPECT_EQ(tool->element()->Type(), ElementKindMesh);
    history.moveTo(-1);
    EXPECT_EQ(tool->element(), shared) << "undone";
}

// A decal becomes a sprite of its image and a sprite a decal with both limit angles at pi.
TEST_F(ReplaceObjectActionsTest, SpritesAndDecalsTradePlacesOverOneImage)
{
    auto* decal = new Decal();
    decal->texture =
        Shared<Texture>(new Texture2D(2, 2, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE, GL_LINEAR));
    decal->clipMin = vec2(-0.5f, -0.5f);
    auto* tool = new Tool(Shared<Element>(decal), mat34(), mat34(), Material());
    sceneRoot()->addChild(tool);
    scene.rebuildInstances(false);
    const Shared<Texture> image = static_cast<Sprite*>(tool->element())->texture;
    history.clearCommands();
    expectOneStepThatUndoes([&] { EXPECT_EQ(replaceObjectWithSprite(view, tool), tool); }, "to sprite");
    const auto* sprite = static_cast<const Sprite*>(tool->element());
    ASSERT_EQ(tool->element()->Type(), ElementKindSprite);
    EXPECT_EQ(sprite->texture.object, image.object);
    EXPECT_EQ(sprite->clipMin, vec2(-1.0f, -1.0f)) << "the sprite's own defaults";

    replaceObjectWithDecal(view, tool);
    ASSERT_TRUE(isDecalKind(tool->element()->Type()));
    EXPECT_EQ(static_cast<const Decal*>(tool->element())->limitAngles, vec2(3.1415927f, 3.1415927f));
}

// A bone at its parent bone's place becomes a sphere: both radii 0.5, half-length 0; the damping
// of a ragdoll body; the chain root, left without bones, goes too. Only bones convert.
TEST_F(ReplaceObjectActionsTest, ABoneAtItsParentsPlaceBecomesASphericalBody)
{
    Tool* root = boneUnder(nullptr, translationTransform(dvec3(1, 2, 3)));
    Tool* bone = boneUnder(root, mat34());
    Tool* plain = cubeUnder(nullptr);
    history.clearCommands();
    EXPECT_EQ(replaceBiTool(view, plain, false, true), nullptr);
    EXPECT_EQ(replaceBiTool(view, root, false, true), nullptr) << "a root has no segment";
    EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Replace Object"}) << "an empty step for the root";
    history.clearCommands();
    Tool* made = nullptr;
    expectOneStepThatUndoes([&] { made = replaceBiTool(view, bone, false, true); }, "bone to body");
    ASSERT_TRUE(made && made->isRigidBody());
    const auto* body = static_cast<const RigidBody*>(made);
    EXPECT_EQ(body->shape, 3);
    EXPECT_EQ(body->isStatic, 0);
    EXPECT_EQ(body->dimensions, vec3(0.5f, 0.0f, 0.5f));
    EXPECT_EQ(body->radius, 0.0f);
    EXPECT_EQ(body->linearDamping, 0.99f);
    EXPECT_EQ(body->angularDamping, 0.99f);
    EXPECT_EQ(body->friction, 0.9f);
    EXPECT_EQ(made->Parent, sceneRoot());
    expectNearMatrix(made->worldMatrix(), translationTransform(dvec3(1, 2, 3)), "at the bones' place");
    EXPECT_EQ(sceneRoot()->children.size(), 2u) << "the cube and the body: both bones went";
}

// The body's ends are the parent bone's origin (radius 0.5) and the bone's (half its scale): a
// larger sphere holding the other becomes the first end, in the third dimension, while one apart
// from it stays the second; z runs from the first end to the second.
TEST_F(ReplaceObjectActionsTest, ALargerSphereHoldingItsParentsBecomesTheFirstEnd)
{
    const struct {
        const char* name;
        mat34 bone;
        vec3 dimensions;
        dvec3 middle, axis;
    } cases[] = {
        {"holding", diagonalTransform(3.0, dvec3(0.1, 0, 0)), vec3(0.5f, 0.05f, 1.5f), dvec3(0.05, 0, 0),
         dvec3(-1, 0, 0)},
        {"apart", diagonalTransform(3.0, dvec3(4, 0, 0)), vec3(1.5f, 2.0f, 0.5f), dvec3(2, 0, 0), dvec3(1, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tool* bone = boneUnder(boneUnder(nullptr, mat34()), c.bone);
        const auto* body = static_cast<const RigidBody*>(replaceBiTool(view, bone, false, false));
        ASSERT_TRUE(body && body->isRigidBody());
        EXPECT_EQ(body->isStatic, 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(body->dimensions[i], c.dimensions[i], 1e-6) << i;
        const mat34 world = body->worldMatrix();
        EXPECT_NEAR(length(world.translation() - c.middle), 0.0, 1e-9) << "the segment's middle";
        EXPECT_NEAR(length(world.axis(2) - c.axis), 0.0, 1e-9) << "z from the first end to the second";
    }
}

// A chain root with two bone children hangs them under a hub: the hub's segment is a sphere, each
// child's a body from the hub to it, standing at the segment's middle with z along it. Answers the
// bodies in tree order.
std::vector<Tool*> ReplaceObjectActionsTest::convertChainWithHub(bool dynamic)
{
    Tool* root = boneUnder(nullptr, translationTransform(dvec3(1, 0, 0)));
    boneUnder(root, translationTransform(dvec3(0, 2, 0)));
    boneUnder(root, translationTransform(dvec3(4, 0, 0)));
    history.clearCommands();
    expectOneStepThatUndoes([&] { EXPECT_EQ(replaceBiTool(view, root, true, dynamic), nullptr); }, "chain");
    EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Replace Objects"});
    EXPECT_TRUE(toolsOfSubtree(sceneRoot(), &Tool::isBone).empty()) << "no bone is left";
    const std::vector<Tool*> bodies = toolsOfSubtree(sceneRoot(), &Tool::isRigidBody);
    if (bodies.size() != 3u) {
        ADD_FAILURE() << "three bodies";
        return bodies;
    }
    const auto* hub = static_cast<const RigidBody*>(bodies[0]);
    EXPECT_EQ(hub->dimensions, vec3(0.5f, 0.0f, 0.5f));
    EXPECT_EQ(hub->isStatic, dynamic ? 0 : 1);
    const struct {
        dvec3 middle, axis;
        float halfLength;
    } segments[] = {{dvec3(1, 1, 0), dvec3(0, 1, 0), 1.0f}, {dvec3(3, 0, 0), dvec3(1, 0, 0), 2.0f}};
    for (size_t i = 0; i < 2; ++i) {
        const mat34 world = bodies[i + 1]->worldMatrix();
        EXPECT_EQ(bodies[i + 1]->Parent, bodies[0]);
        EXPECT_NEAR(length(world.translation() - segments[i].middle), 0.0, 1e-9) << "the segment's middle";
        EXPECT_NEAR(length(world.axis(2) - segments[i].axis), 0.0, 1e-9) << "z along the segment";
        EXPECT_EQ(static_cast<const RigidBody*>(bodies[i + 1])->dimensions.y, segments[i].halfLength);
    }
    return bodies;
}

// A ragdoll joints every body to its parent, both ends at one world frame, and asks the simulation
// to keep touching bodies apart; undone, it asks nothing.
TEST_F(ReplaceObjectActionsTest, AChainWithAHubBecomesBodiesJointedAsARagdoll)
{
    const std::vector<Tool*> bodies = convertChainWithHub(true);
    ASSERT_EQ(toolsOfSubtree(sceneRoot(), &Tool::isConstraint).size(), 6u) << "a pair of ends per body";
    for (Tool* body : bodies) {
        const auto found = std::find_if(body->children.begin(), body->children.end(),
                                        [](const Tool* child) { return child->isConstraint(); });
        ASSERT_NE(found, body->children.end());
        const auto* inner = static_cast<const Constraint*>(*found);
        ASSERT_TRUE(inner->target);
        EXPECT_EQ(inner->target->target, inner);
        EXPECT_EQ(inner->target->Parent, body->Parent);
        EXPECT_EQ(inner->kind, 0);
        expectNearMatrix(inner->worldMatrix(), inner->target->worldMatrix(), "one frame for both ends");
    }
    const auto& pending = ScenePhysics::instance().pendingOverlapTests;
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.front().tools, bodies);
    history.moveTo(-1);
    EXPECT_TRUE(pending.empty()) << "the undone joints want no test";
}

// " Hierarchy To Static RBs" builds the bodies only: no joints, no overlap test.
TEST_F(ReplaceObjectActionsTest, AStaticChainBecomesBodiesWithoutJoints)
{
    convertChainWithHub(false);
    EXPECT_TRUE(toolsOfSubtree(sceneRoot(), &Tool::isConstraint).empty());
    EXPECT_TRUE(ScenePhysics::instance().pendingOverlapTests.empty());
}

} // namespace
} // namespace tav::test
