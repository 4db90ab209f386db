// The object panel's replace actions on the program's scene: conversions that reach every object
// sharing the element, the private copy of " Unique", the subtree merged into one mesh and the
// sprite and decal of one image, each one history step that undoes to the tree before it.

#include "OpenGL/View/ReplaceObjectActions.h"

#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Elements/Decal.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Elements/Sprite.h"
#include "Scene/SceneEditFixtures.h"

#include <gtest/gtest.h>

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

    GLView view;
};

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

} // namespace
} // namespace tav::test
