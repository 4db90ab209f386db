// Objects picked into the tool boxes: the whole object (a snake's item when items are picked), a
// component or patch of its mesh as a new object, a box of curves only sending other objects to
// the custom tools with one message, the Draw action becoming Insert, and nothing picked without
// an object to give.

#include "Communicate.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Toolbar/ToolsPanel.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/SceneEditFixtures.h"
#include "Scene/Tools/Array/Snake.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {
namespace {

const std::deque<ToolView*>& pickedCustomTools() { return ToolsPanel::instance().customTools.entries; }

class ViewPickActionsTest : public SceneEditTest {
protected:
    ViewPickActionsTest() : SceneEditTest(Scene::instance()) {}

    void SetUp() override
    {
        SceneEditTest::SetUp();
        currentToolView = nullptr;
        saved = {Rendering::instance().Groups, ActStruct::instance().selected, pickedCustomTools().size()};
    }
    void TearDown() override
    {
        for (ToolView* box : {&toolBox, &axisBox}) {
            delete box->activeTool;
            box->activeTool = nullptr;
            toolBoxSlot(box->kind)->tool = nullptr;
            toolViewsByKind.erase(box->kind);
        }
        currentToolView = nullptr;
        uiToolsList& list = ToolsPanel::instance().customTools;
        while (list.entries.size() > saved.panelViews) {
            delete list.entries.back()->activeTool;
            list.remove(int32_t(list.entries.size()) - 1);
        }
        Rendering::instance().Groups = saved.groups;
        ActStruct::instance().selected = saved.selected;
        SceneEditTest::TearDown();
    }

    // The toolbar's own tool boxes register their views when it is first made, which a tool change
    // can do: made before this fixture's boxes, it leaves them the registered ones.
    UI& toolbar = UI::instance();
    GLView view;
    ToolView toolBox{true, ToolViewTool};
    ToolView axisBox{true, ToolViewAxis};

private:
    struct {
        bool groups;
        int32_t selected;
        size_t panelViews;
    } saved{};
};

TEST_F(ViewPickActionsTest, AWholeObjectGoesIntoTheToolBoxAsACopyAndDrawBecomesInsert)
{
    Tool* tool = sceneRoot()->addChild(newTool(Shared<Element>(buildMesh(cube()).release())));
    toolBox.camera.position = dvec3(5, 0, 0);
    ActStruct::instance().selected = ActionDraw;
    history.clearCommands();
    QSignalSpy unpicked(&Communicate::instance(), &Communicate::unpick);
    EXPECT_TRUE(pickObjectIntoToolBox(view, tool, PickIntoBoxObject));
    ASSERT_TRUE(toolBox.activeTool);
    EXPECT_NE(toolBox.activeTool, tool) << "the scene object stays where it is";
    EXPECT_EQ(toolBox.activeTool->element(), tool->element());
    EXPECT_EQ(toolBox.camera.position, dvec3()) << "the preview starts afresh";
    EXPECT_EQ(unpicked.size(), 1);
    EXPECT_EQ(ActStruct::instance().selected, ActionInsert);
    EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Pick Object"});
}

// With items picked rather than groups, a snake gives the object it repeats.
TEST_F(ViewPickActionsTest, ASnakeGivesItsItemWhenItemsArePicked)
{
    Tool* item = newTool(Shared<Element>(buildMesh(tetrahedron()).release()));
    auto* snake = new Snake(Shared<Element>(new Curve({vec3(0, 0, 0), vec3(1, 0, 0)}, false, 0)), item, mat34(), 0, 1,
                            mat34(), mat34(), mat34(), Material::DEFAULT_WORDS);
    sceneRoot()->addChild(snake);
    Rendering::instance().Groups = false;
    EXPECT_TRUE(pickObjectIntoToolBox(view, snake, PickIntoBoxObject));
    ASSERT_TRUE(toolBox.activeTool);
    EXPECT_EQ(toolBox.activeTool->element(), item->element()) << "the item, not the snake";
}

// The Axis box takes single curves; a mesh goes to the custom tools with one message, the quiet
// flag dropping one such message.
TEST_F(ViewPickActionsTest, ABoxOfCurvesSendsOtherObjectsToTheCustomToolsWithOneMessage)
{
    currentToolView = &axisBox;
    Tool* mesh = sceneRoot()->addChild(newTool(Shared<Element>(buildMesh(cube()).release())));
    Tool* curve = sceneRoot()->addChild(newTool(Shared<Element>(new Curve({vec3(0, 0, 0), vec3(1, 1, 0)}, false, 0))));
    const size_t panel = pickedCustomTools().size();
    history.clearCommands();
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);

    EXPECT_TRUE(pickObjectIntoToolBox(view, mesh, PickIntoBoxObject));
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.at(0).at(0).toString(), "Object is invalid for current tool box! Added to custom tools.");
    EXPECT_EQ(log.at(0).at(1).toInt(), int(Communicate::Error));
    EXPECT_FALSE(axisBox.activeTool);
    ASSERT_EQ(pickedCustomTools().size(), panel + 1);
    EXPECT_EQ(pickedCustomTools().back()->activeTool->element(), mesh->element());
    EXPECT_NE(pickedCustomTools().back()->activeTool, mesh);
    EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Pick Object"});
    history.moveTo(-1);
    EXPECT_EQ(pickedCustomTools().size(), panel) << "the registration undoes with the pick";
    history.moveTo(0);
    EXPECT_EQ(pickedCustomTools().size(), panel + 1);

    log.clear();
    Communicate::instance().setQuiet();
    pickObjectIntoToolBox(view, mesh, PickIntoBoxObject);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(Communicate::instance().takeQuiet());

    EXPECT_TRUE(pickObjectIntoToolBox(view, curve, PickIntoBoxObject));
    ASSERT_TRUE(axisBox.activeTool);
    EXPECT_EQ(axisBox.activeTool->element(), curve->element());
}

// " Patch" gives a new object of the faces of the patch under the pointer only, with the object's
// material; " Component" likewise for the component.
TEST_F(ViewPickActionsTest, APatchOrComponentBecomesANewObjectOfItsFaces)
{
    std::unique_ptr<Mesh> twoCubes = buildMesh(cube());
    twoCubes->append(buildMesh(cube()).get(), translationTransform(dvec3(3, 0, 0)));
    twoCubes->markSharpEdgesByAngle(30.0f);
    twoCubes->changed(0);
    Material material;
    material.flags |= Material::FlagFlipped;
    Tool* tool = sceneRoot()->addChild(new Tool(Shared<Element>(twoCubes.release()), mat34(), mat34(), material));
    const auto* mesh = static_cast<const Mesh*>(tool->element());
    const MeshFace& face = mesh->faces[7];
    view.currentPick.componentPatchFace = {face.c, face.p, 7};

    ASSERT_TRUE(pickObjectIntoToolBox(view, tool, PickIntoBoxPatch));
    ASSERT_TRUE(toolBox.activeTool && toolBox.activeTool->element());
    EXPECT_EQ(static_cast<const Mesh*>(toolBox.activeTool->element())->faceCount, 1) << "one face of a sharp cube";
    EXPECT_EQ(toolBox.activeTool->material.flags, material.flags);

    ASSERT_TRUE(pickObjectIntoToolBox(view, tool, PickIntoBoxComponent));
    EXPECT_EQ(static_cast<const Mesh*>(toolBox.activeTool->element())->faceCount, 6) << "one of the two cubes";
}

// Nothing to give: no object, or a part of an element that is no plain mesh. No group is left,
// and the pick ends.
TEST_F(ViewPickActionsTest, NothingIsPickedWithoutAnObjectToGive)
{
    Tool* curve = sceneRoot()->addChild(newTool(Shared<Element>(new Curve({vec3(0, 0, 0), vec3(1, 1, 0)}, false, 0))));
    history.clearCommands();
    QSignalSpy unpicked(&Communicate::instance(), &Communicate::unpick);
    EXPECT_FALSE(pickObjectIntoToolBox(view, nullptr, PickIntoBoxObject));
    EXPECT_FALSE(pickObjectIntoToolBox(view, curve, PickIntoBoxPatch));
    EXPECT_EQ(unpicked.size(), 2);
    EXPECT_EQ(history.count(), 0);
    EXPECT_FALSE(toolBox.activeTool);
}

} // namespace
} // namespace tav::test
