// The press step on a real view whose G-buffer the test writes, so that its picks are real: which
// code a press leaves current, whether an interaction starts and what it records, by code, button
// and what lies under the pointer; the cancel by the right button; the sculptors of a symmetric
// stroke; the clicked axis points of a revolution drawing; the orbit centre moved to the point
// under the pointer without the image moving.
//
// One view serves the whole suite, which runs in a process of its own (tests/CMakeLists.txt).

#include "OpenGL/View/PressFixtures.h"

#include "Math/TransformFixtures.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/SceneFixtures.h"
#include "Scene/Tools/Bone/Bone.h"
#include "Scene/Tools/Physics/RigidBody.h"
#include "Support/ElementDoubles.h"

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// Records the phase of every sculptor and the points it holds at each stroke event.
class SculptRecordingTool : public Tool {
public:
    SculptRecordingTool() : Tool(elementOfKind(ElementKindMesh), mat34(), mat34(), Material()) {}
    void applyStroke(const std::deque<Sculptor*>& strokes) override
    {
        std::vector<std::pair<int32_t, size_t>> event;
        for (const Sculptor* sculptor : strokes)
            event.emplace_back(sculptor->phase, sculptor->points.size());
        events.push_back(event);
    }

    std::vector<std::vector<std::pair<int32_t, size_t>>> events;
};

enum PressTarget { UnderNothing, UnderMesh, UnderCurve, UnderBone, UnderRigidBody };

class GLViewGestureStepTest : public PressViewFixture {
protected:
    // A press of button b (0 left, 1 middle, 2 right), the others up.
    static void press(size_t b)
    {
        pointerState.buttons = {};
        pointerState.buttons[2 * b + 1] = 1;
    }

    // The tool of the kind drawn under the pointer and picked as the pick pass would; null for
    // nothing.
    Tool* under(PressTarget what)
    {
        Tool* tool = nullptr;
        switch (what) {
        case UnderNothing: break;
        case UnderMesh: tool = newTool(elementOfKind(ElementKindMesh)); break;
        case UnderCurve: tool = newTool(elementOfKind(ElementKindCurve)); break;
        case UnderBone: tool = new Bone(mat34(), mat34(), Material()); break;
        case UnderRigidBody:
            tool = new RigidBody(0, false, 1.0f, elementOfKind(ElementKindMesh), mat34(), mat34(), Material());
            break;
        }
        writeLayerPixel(*view->Layers, PRESS_MOUSE, emptyPixel());
        Scene::instance().rebuildInstances(false);
        if (tool)
            drawnUnderPointer(tool);
        pickUnderPointer();
        return tool;
    }

    Tool boxTool{elementOfKind(ElementKindMesh), mat34(), mat34(), Material()};
};

TEST_F(GLViewGestureStepTest, APressStartsTheActionsInteractionOrRefusesIntoNavigation)
{
    const struct {
        const char* name;
        int32_t code;
        size_t button;
        PressTarget what;
        bool toolBox;
        int32_t current;
        uint8_t interacting;
        const char* recorded; // the new history entry, or null for none
    } cases[] = {
        {"Move on an object grabs it", ActionObjectMove, 0, UnderMesh, false, ActionObjectMove, 1, "Transform Objects"},
        {"Rotate on an object", ActionObjectRotate, 0, UnderMesh, false, ActionObjectRotate, 1, "Transform Objects"},
        {"Move on nothing navigates", ActionObjectMove, 0, UnderNothing, false, ActionNavigate, 1, nullptr},
        {"a right press navigates", ActionObjectMove, 2, UnderMesh, false, ActionNavigate, 1, nullptr},
        {"a middle press navigates", ActionLink, 1, UnderMesh, false, ActionNavigate, 1, nullptr},
        {"Insert without a tool-box tool", ActionInsert, 0, UnderMesh, false, ActionNavigate, 1, nullptr},
        {"Insert with one starts the placement", ActionInsert, 0, UnderMesh, true, ActionInsert, 1, nullptr},
        {"Multiply needs no tool-box tool", ActionMultiply, 0, UnderMesh, false, ActionMultiply, 1, nullptr},
        {"Link picks its first object", ActionLink, 0, UnderMesh, false, ActionLink, 1, nullptr},
        {"Link on nothing", ActionLink, 0, UnderNothing, false, ActionNavigate, 1, nullptr},
        {"MatchMaterial records the pressed material", ActionMatchMaterial, 0, UnderMesh, false, ActionMatchMaterial, 1,
         "Objects Material"},
        {"Sharpen on a mesh", ActionSharpen, 0, UnderMesh, false, ActionSharpen, 1, nullptr},
        {"Sharpen on a curve", ActionSharpen, 0, UnderCurve, false, ActionNavigate, 1, nullptr},
        {"RemoveAllCollisions on a rigid body", ActionRemoveAllCollisions, 0, UnderRigidBody, false,
         ActionRemoveAllCollisions, 1, nullptr},
        {"RemoveAllCollisions on a mesh", ActionRemoveAllCollisions, 0, UnderMesh, false, ActionNavigate, 1, nullptr},
        {"SplitBone on a bone without a parent bone", ActionSplitBone, 0, UnderBone, false, ActionNavigate, 1, nullptr},
        {"Base records the chain", ActionBase, 0, UnderMesh, false, ActionBase, 1, "Transform Objects"},
        {"Speed on an object", ActionSpeed, 0, UnderMesh, false, ActionSpeed, 1, "Objects Speed"},
        {"Delay on an object", ActionDelay, 0, UnderMesh, false, ActionDelay, 1, "Objects Delay"},
        {"Delay on nothing", ActionDelay, 0, UnderNothing, false, ActionNavigate, 1, nullptr},
        {"FlipNormals is done at the press", ActionFlipNormals, 0, UnderMesh, false, ActionFlipNormals, 0,
         "Flip Normals Objects"},
        {"FlipNormals on nothing", ActionFlipNormals, 0, UnderNothing, false, ActionNavigate, 1, nullptr},
        {"Duplicate on an object", ActionDuplicate, 0, UnderMesh, false, ActionDuplicate, 1, nullptr},
        {"CaptureMesh needs no hit", ActionCaptureMesh, 0, UnderNothing, false, ActionCaptureMesh, 1, nullptr},
        {"ScaleX does nothing at the press", ActionScaleX, 0, UnderMesh, false, ActionScaleX, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene::instance().clearScene(false);
        view->interacting = 0;
        giveToolBox(c.toolBox ? &boxTool : nullptr);
        actions.selected = actions.current = c.code;
        under(c.what);
        resetHistory();
        press(c.button);

        view->updateGesture();

        EXPECT_EQ(actions.current, c.current);
        EXPECT_EQ(view->interacting, c.interacting);
        History& history = History::instance();
        ASSERT_EQ(history.count(), c.recorded ? 1 : 0);
        if (c.recorded)
            EXPECT_EQ(history.last()->name(), c.recorded);
        EXPECT_EQ(view->pressPosition, PRESS_MOUSE);
    }
}

TEST_F(GLViewGestureStepTest, APressWhileBlockedOrWithoutAButtonGoingDownDoesNothing)
{
    under(UnderMesh);
    resetHistory();
    view->dragStarted = 1;
    pointerState.buttons = {1, 1, 0, 0, 0, 0}; // the left button held, not pressed
    view->updateGesture();
    EXPECT_EQ(view->dragStarted, 1);
    press(0);
    actionsBlocked = true;
    view->updateGesture();
    actionsBlocked = false;
    EXPECT_EQ(view->dragStarted, 1);
    EXPECT_EQ(view->interacting, 0);
    EXPECT_EQ(History::instance().count(), 0);
}

// A right press cancels a running object action, not a running drawing; either way it navigates.
TEST_F(GLViewGestureStepTest, ARightPressCancelsARunningActionButNotADrawing)
{
    giveToolBox(&boxTool);
    for (int32_t selected : {int32_t(ActionObjectMove), int32_t(ActionDraw)}) {
        actions.selected = actions.current = selected;
        view->interacting = 1;
        view->interactionEnded = 0;
        press(2);
        view->updateGesture();
        EXPECT_EQ(view->interactionEnded, selected != ActionDraw) << selected;
        EXPECT_EQ(actions.current, ActionNavigate) << selected;
    }
}

// A left press of a sculpt code over three symmetric copies makes three sculptors, each begun with
// the one point of its copy, and hands them over once.
TEST_F(GLViewGestureStepTest, ASymmetricSculptPressMakesOneSculptorOfOnePointPerCopy)
{
    actions.selected = actions.current = ActionAddStampCenter;
    view->rotationSymmetry = {0, 1, 0};
    view->rotationSymmetryCount = 3;
    auto* tool = new SculptRecordingTool();
    drawnUnderPointer(tool);
    pickUnderPointer();
    press(0);

    view->updateGesture();

    ASSERT_EQ(view->strokeState.size(), 3u);
    ASSERT_EQ(tool->events.size(), 1u) << "one stroke event for the press";
    for (const auto& [phase, points] : tool->events.front()) {
        EXPECT_EQ(phase, Gesture::BEGIN);
        EXPECT_EQ(points, 1u);
    }
    for (size_t i = 0; i < 3; ++i) {
        const Sculptor& sculptor = *view->strokeState[i];
        EXPECT_EQ(sculptor.action, ActionAddStampCenter);
        EXPECT_EQ(sculptor.strokeSetting, view->defaultStrokeSetting);
        expectNear(dvec3(sculptor.points.front().position), view->componentPicks[i].position, 1e-5, "the copy's point");
    }
    EXPECT_EQ(view->interacting, 1);
    EXPECT_EQ(Rendering::instance().Sculpting, 1);
    Rendering::instance().Sculpting = 0;
}

// The brushes work in the element's own coordinates (those its points are stored in): each copy's
// point, normal, radius and direction of view reach the element there, through the parent's and
// the object's placement (turned, scaled, moved) and the element's normalisation.
TEST_F(GLViewGestureStepTest, ASculptPressHandsEveryCopyToTheElementInItsOwnCoordinates)
{
    actions.selected = actions.current = ActionAdd;
    view->mirrorSymmetry = {1, 0, 0};
    auto* recorder = new StrokeRecordingElement();
    recorder->normScale = 4.0f;
    recorder->normOffset = vec3(0.5f, 0.0f, 0.0f);
    // The object's x axis points along world -z, its y along y, its z along x, at half size.
    const mat34 placement = transform(dmat3{{0, 0, -0.5, 0, 0.5, 0, 0.5, 0, 0}}, dvec3(1, 0, 0.25));
    Tool* parent = new Tool(Shared<Element>(), translationTransform(dvec3(0, 2, 0)), mat34(), Material());
    addToScene(parent);
    drawnUnderPointer(new Tool(Shared<Element>(recorder), placement, mat34(), Material()), parent);
    pickUnderPointer();
    press(0);

    view->updateGesture();

    ASSERT_EQ(view->strokeState.size(), 2u);
    ASSERT_EQ(recorder->strokeCalls.size(), 1u);
    const dvec3 world = view->componentPicks[0].position;
    ASSERT_GT(std::abs(world.z - 0.25), 1e-3) << "off the mirror plane, world z = 0.25";
    const ViewPick& pick = view->componentPicks[0];
    const double worldRadius = length(pick.pixelVector) * double(pick.radius) * 0.5;
    // World to the object: undo the parent's and the object's moves, then the turn and the half
    // size; then to the element: times its scale, plus its offset.
    auto inElement = [](const dvec3& w) {
        const dvec3 local(-2.0 * (w.z - 0.25), 2.0 * (w.y - 2.0), 2.0 * (w.x - 1.0));
        return local * 4.0 + dvec3(0.5, 0.0, 0.0);
    };
    const dvec3 point = inElement(world);
    struct Copy {
        dvec3 position;
        dvec3 normal;
    };
    // The mirror plane is the object's own x = 0: the element's x = 0.5.
    const Copy copies[] = {{point, dvec3(-1, 0, 0)}, {dvec3(1.0 - point.x, point.y, point.z), dvec3(1, 0, 0)}};
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE("copy " + std::to_string(k));
        const Sculptor& sculptor = recorder->strokeCalls[0][k];
        ASSERT_EQ(sculptor.points.size(), 1u);
        const PathPoint& p = sculptor.points.front();
        expectNear(dvec3(p.position), copies[k].position, 1e-4, "position");
        expectNear(dvec3(p.normal), copies[k].normal, 1e-5, "normal");
        EXPECT_NEAR(p.radius, worldRadius * 8.0, 1e-4 * worldRadius) << "radius";
        expectNear(dvec3(sculptor.viewDirection), dvec3(-1, 0, 0), 1e-5, "direction of view");
        EXPECT_EQ(sculptor.sign, k == 0 ? 1 : -1);
    }
}

TEST_F(GLViewGestureStepTest, PickMaterialTakesTheMaterialWithoutStartingAStroke)
{
    actions.selected = actions.current = ActionPickMaterial;
    Tool* tool = under(UnderMesh);
    tool->material = Material(vec4(100, 200, 300, 8191), vec4(1, 2, 3, 4), 500, 600, false);
    view->brushMaterial = Material();
    press(0);
    view->updateGesture();
    EXPECT_EQ(view->brushMaterial.words, tool->material.words);
    EXPECT_EQ(view->interacting, 0);
    EXPECT_TRUE(view->strokeState.empty() || view->strokeState.front()->action != ActionPickMaterial);
}

// In a revolution drawing with the axis placed by clicks, the first presses are the axis's clicked
// points (the interaction counting 1, 2, 3); later presses are stroke points.
TEST_F(GLViewGestureStepTest, ARevolutionDrawingCountsItsAxisClicksThenTakesStrokePoints)
{
    giveToolBox(&boxTool);
    const int32_t savedCreation = creationMode;
    creationMode = CreationRevolutionDraw;
    view->axisClickOption = 1;
    actions.selected = actions.current = ActionDraw;
    under(UnderMesh);
    for (uint8_t click = 1; click <= 3; ++click) {
        press(0);
        view->updateGesture();
        EXPECT_EQ(view->interacting, click);
        EXPECT_EQ(view->gesture.picks.size(), size_t(click));
        EXPECT_TRUE(view->gesture.hasNoStrokes());
    }
    press(0);
    view->updateGesture();
    press(0);
    view->updateGesture();
    EXPECT_EQ(view->gesture.picks.size(), 3u);
    ASSERT_EQ(view->gesture.strokes.size(), 1u);
    EXPECT_EQ(view->gesture.strokes.front().picks.size(), 2u);
    EXPECT_EQ(view->interacting, 3);
    creationMode = savedCreation;
    view->axisClickOption = 0;
}

// With the orbit option a middle press over empty space moves the orbit centre to the point under
// the pointer at the stored depth, and the camera follows so that the picture stays.
TEST_F(GLViewGestureStepTest, TheOrbitCentreMovesUnderThePointerAndTheImageStays)
{
    Scene& scene = Scene::instance();
    scene.centre = dvec3(0.2, -0.1, 0.3);
    scene.radius = 2.0;
    view->camera.orientation = rotationFromAngles(0.3, -0.4, 0.1);
    view->camera.scale = 1.5;
    view->setupCamera(true);
    uiOptions[UiOptionOrbit] = 1;
    Rendering::instance().MouseDepth = 0.4f;
    const std::vector<dvec3> points = {dvec3(0.5, 0.1, -0.2), dvec3(-1, 2, 0.5)};
    std::vector<dvec3> before;
    for (const dvec3& p : points)
        before.push_back(view->project(p));
    const dvec3 expectedCentre = view->unproject(PRESS_MOUSE.x, PRESS_MOUSE.y, double(0.4f));
    press(1);

    view->updateGesture();

    EXPECT_EQ(view->pivotPickFlag, 255);
    EXPECT_EQ(actions.current, ActionNavigate);
    EXPECT_EQ(view->interacting, 1);
    expectNear(scene.centre, expectedCentre, 1e-9 * length(expectedCentre), "the orbit centre");
    view->setupCamera(true);
    for (size_t i = 0; i < points.size(); ++i)
        expectNear(view->project(points[i]), before[i], 1e-6, "the picture");
    scene.centre = dvec3();
    scene.radius = 1.0;
}

} // namespace
} // namespace tav::test
