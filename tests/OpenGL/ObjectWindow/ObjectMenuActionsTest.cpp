// The object menu's deferred actions on the menu's target: nothing without a target, the
// conversions only for an SDF tool, an element or a bone, Hide and Show without a history entry,
// Delete keeping the children, and " Unique" only with an element.

#include "OpenGL/ObjectWindow/ObjectMenuActions.h"

#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/SceneEditFixtures.h"
#include "Scene/Tools/Bone/Bone.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tav::test {
namespace {

// Calls the object menu's actions directly on the shared scene and compares the history count, the
// root's children and the tools' elements before and after. The actions take no arguments: a test
// builds its tools, stores one in gObjectMenuTarget and then calls the action. The fixture lends
// its own GLView as mainView for the length of a test and clears both globals afterwards, so that
// no pointer from one test reaches the next.
class ObjectMenuActionsTest : public SceneEditTest {
protected:
    ObjectMenuActionsTest() : SceneEditTest(Scene::instance()) {}
    void SetUp() override
    {
        SceneEditTest::SetUp();
        mainView = &view;
    }
    void TearDown() override
    {
        // The view is a member and dies with the fixture after TearDown, so a mainView left set
        // would dangle.
        mainView = nullptr;
        gObjectMenuTarget = nullptr;
        SceneEditTest::TearDown();
    }

    // Builds a new cube for each call, so two tools made here do not share an element. release()
    // passes the mesh from its unique_ptr to the Shared handle, which owns it from then on. A null
    // parent means the root.
    Tool* meshTool(Tool* parent = nullptr)
    {
        return (parent ? parent : sceneRoot())
            ->addChild(new Tool(Shared<Element>(buildMesh(cube()).release()), mat34(), mat34(), Material()));
    }
    // Looks at the root's direct children only, so a tool deeper in the tree gives false. The
    // pointer is compared and not followed, so it can be asked about a tool that was just taken
    // out.
    bool inRoot(const Tool* tool) const
    {
        const std::deque<Tool*>& children = sceneRoot()->children;
        return std::find(children.begin(), children.end(), tool) != children.end();
    }

    GLView view;
};

TEST_F(ObjectMenuActionsTest, WithoutATargetNoActionChangesAnything)
{
    meshTool();
    gObjectMenuTarget = nullptr;
    const int32_t count = history.count();
    // The actions share one signature, so a list of function pointers can run them in turn. The
    // checks after the loop cover them together.
    for (void (*action)() : {objectMenuDelete,
                             objectMenuHide,
                             objectMenuShow,
                             objectMenuPickComponent,
                             objectMenuPickPatch,
                             objectMenuUnique,
                             objectMenuToSprite,
                             objectMenuToDecal,
                             objectMenuToMesh,
                             objectMenuToClay,
                             objectMenuToCloth,
                             objectMenuToSimCloth,
                             objectMenuToDynamicBody,
                             objectMenuToStaticBody,
                             objectMenuHierarchyToMesh,
                             objectMenuHierarchyToClay,
                             objectMenuHierarchyToCloth,
                             objectMenuHierarchyToRagdoll,
                             objectMenuHierarchyToStaticBodies,
                             objectMenuSubdivide,
                             objectMenuSharpen,
                             objectMenuRetopologizeAuto,
                             objectMenuRetopologizeManual,
                             objectMenuVoxelize,
                             objectMenuVoxelizeHierarchy,
                             objectMenuExplode,
                             objectMenuRebuildGear})
        action();
    EXPECT_EQ(history.count(), count);
    EXPECT_EQ(sceneRoot()->children.size(), 1u);
}

TEST_F(ObjectMenuActionsTest, TheConversionsTakeAnSDFToolAnElementOrABoneOnly)
{
    Tool* plain = place(nullptr, mat34());
    Tool* mesh = meshTool();
    Tool* bone = sceneRoot()->addChild(new Bone(mat34(), mat34(), Material()));
    Tool* sdf = sceneRoot()->addChild(new SDFTool(SDFPrimitive(), mat34(), mat34(), Material()));
    EXPECT_FALSE(convertibleTarget(nullptr));
    EXPECT_FALSE(convertibleTarget(plain));
    EXPECT_TRUE(convertibleTarget(mesh) && convertibleTarget(bone) && convertibleTarget(sdf));

    gObjectMenuTarget = plain;
    const int32_t count = history.count();
    for (void (*action)() :
         {objectMenuToMesh, objectMenuToClay, objectMenuToCloth, objectMenuToSimCloth, objectMenuToDynamicBody,
          objectMenuToStaticBody, objectMenuToSprite, objectMenuToDecal, objectMenuVoxelize})
        action();
    EXPECT_EQ(history.count(), count) << "a tool without element refuses every conversion";
    EXPECT_TRUE(inRoot(plain));

    gObjectMenuTarget = mesh;
    objectMenuToClay();
    const std::deque<Tool*>& children = sceneRoot()->children;
    // Searches by element kind instead of reading mesh again, so the check holds whether the
    // conversion changes the tool or puts another in its place. The null test comes first because
    // the plain tool, still under the root, has no element.
    EXPECT_TRUE(std::any_of(children.begin(), children.end(), [](const Tool* tool) {
        return tool->element() && tool->element()->Type() == ElementKindClay;
    })) << "the mesh became a Clay";
}

TEST_F(ObjectMenuActionsTest, HideAndShowChangeTheVisibleBitWithoutAHistoryEntry)
{
    Tool* mesh = meshTool();
    gObjectMenuTarget = mesh;
    // Taken once before both actions and compared after each, so neither Hide nor Show may add an
    // entry.
    const int32_t count = history.count();
    objectMenuHide();
    EXPECT_FALSE(mesh->flags & Tool::FlagVisible);
    EXPECT_EQ(history.count(), count);
    objectMenuShow();
    EXPECT_TRUE(mesh->flags & Tool::FlagVisible);
    EXPECT_EQ(history.count(), count);
}

TEST_F(ObjectMenuActionsTest, DeleteKeepsTheChildrenAndUndoes)
{
    Tool* parent = meshTool();
    Tool* child = meshTool(parent);
    gObjectMenuTarget = parent;
    objectMenuDelete();
    EXPECT_FALSE(inRoot(parent));
    EXPECT_TRUE(inRoot(child)) << "the child takes the deleted object's place";
    // The index names the last applied entry, so index - 1 takes back one entry. The delete and
    // the moving of the child must therefore form a single step.
    history.moveTo(history.index - 1);
    EXPECT_TRUE(inRoot(parent));
    // inRoot follows the links from parent to child; this checks the link back up.
    EXPECT_EQ(child->Parent, parent);
}

TEST_F(ObjectMenuActionsTest, UniqueNeedsAnElement)
{
    Tool* plain = place(nullptr, mat34());
    gObjectMenuTarget = plain;
    const int32_t count = history.count();
    objectMenuUnique();
    EXPECT_EQ(history.count(), count);
    Tool* mesh = meshTool();
    Tool* linked = sceneRoot()->addChild(mesh->clone(false, mat34(), mat34()));
    // The clone must share the element to begin with. Otherwise the inequality below would hold
    // without Unique having done anything, so the test stops here.
    ASSERT_EQ(linked->element(), mesh->element());
    gObjectMenuTarget = linked;
    objectMenuUnique();
    EXPECT_NE(linked->element(), mesh->element());
    EXPECT_EQ(history.last()->name(), "Unique Element");
}

} // namespace
} // namespace tav::test
