// The view's brush settings: the size stays within its bounds whatever it is given, the force and
// elevation of the current action within theirs, a size change reaches the objects being placed and
// a running draw stroke, the lock keeps its first vector, and a pending brush change hands the
// strokes to the picked tool once.

#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Input/Gesture.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/BrushProperties.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"
#include "Support/ElementDoubles.h"

#include "Communicate.h"
#include "Math/Matrix3.h"
#include "OpenGL/Input/PointerState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace tav::test {
namespace {

// Every ordered comparison with NaN is false, so a NaN input shows which bound a clamp falls back
// to. The tables below expect the lower one each time: 1e-4 for the size, -1 for the elevation and
// 0 for the force.
constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

// Gives each test a fresh view, while the brush size, its lock, the pointer state, the current
// action and the picked tool are globals that outlive it. The member initialisers capture four of
// them when the fixture is constructed and TearDown puts them back; the pointer state and the menu
// flag are reset instead. Brush properties are not covered, so a test that changes them restores
// them itself.
class GLViewBrushTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Assigned directly, because going through setBrushSize would also signal the toolbar and
        // could rescale objects.
        brushSize = savedSize;
        brushSizeLocked = savedLock;
        pointerState = PointerState();
        ActStruct::instance().current = savedAction;
        Scene::instance().pickedTool = savedPicked;
        menuOpen = false;
    }

    // Members initialise in declaration order, so the view is constructed before the saved values
    // below are read.
    GLView view;

private:
    float savedSize = brushSize;
    bool savedLock = brushSizeLocked;
    int32_t savedAction = ActStruct::instance().current;
    Tool* savedPicked = Scene::instance().pickedTool;
};

TEST_F(GLViewBrushTest, TheSizeStaysWithinItsBounds)
{
    const struct {
        float given, kept;
    } cases[] = {{250.0f, 250.0f}, {0.0f, 1e-4f}, {-5.0f, 1e-4f}, {1e6f, 1e4f}, {NOT_A_NUMBER, 1e-4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // Cleared for each case, so that the check after the call shows this call asking for the
        // redraw.
        view.redraw = 0;
        view.setBrushSize(c.given);
        EXPECT_EQ(brushSize, c.kept);
        EXPECT_EQ(view.lastBrushSize, c.kept);
        EXPECT_TRUE(view.redraw);
    }
}

// The toolbar hears of every size change, also one that clamps to the same value.
TEST_F(GLViewBrushTest, EverySizeChangeTellsTheToolbar)
{
    QSignalSpy sizes(&Communicate::instance(), &Communicate::UpdateUIBrushSize);
    view.setBrushSize(1e6f);
    view.setBrushSize(1e6f);
    // The size is already at its upper bound: 1e4 times 1.1 is 11000, which clamps back to 1e4,
    // yet a third signal is expected.
    view.scaleBrush(1.1f);
    EXPECT_EQ(sizes.count(), 3);
}

// Reads the scale from the linear part of the local matrix, so a tool's position has no influence.
// The tools below start from a default transform, with scale 1.
double toolScale(const Tool& tool) { return matrixUniformScale(tool.localMatrix().linear()); }

// While the first button is held, the objects being placed follow the brush size: 300 → 600
// doubles their scale, back to 300 halves it; SplitBone scales its picked tool instead. Without the
// button nothing is rescaled.
TEST_F(GLViewBrushTest, ObjectsBeingPlacedScaleWithTheBrush)
{
    Tool placed{Shared<Element>(), mat34(), mat34(), Material()};
    Tool picked{Shared<Element>(), mat34(), mat34(), Material()};
    Scene::instance().pickedTool = &picked;
    ActStruct::instance().current = ActionInsert;
    // Sets the base of 300 while no button is held and nothing is being placed. Later changes
    // scale by new size over last size, so the next two steps give 600/300 = 2 and 300/600 = 0.5.
    view.setBrushSize(300.0f);
    view.actionObjects = {&placed};
    pointerState.update(10, 10, 1, 0, 0);

    view.setBrushSize(600.0f);
    EXPECT_NEAR(toolScale(placed), 2.0, 1e-12);
    view.setBrushSize(300.0f);
    EXPECT_NEAR(toolScale(placed), 1.0, 1e-12);
    EXPECT_NEAR(toolScale(picked), 1.0, 1e-12) << "the placed objects take the change";

    // With the list empty and the action switched, the same size change lands on the picked tool:
    // from 300 to 150 is a factor of 0.5.
    view.actionObjects.clear();
    ActStruct::instance().current = ActionSplitBone;
    view.setBrushSize(150.0f);
    EXPECT_NEAR(toolScale(picked), 0.5, 1e-12);

    // A default pointer state holds no button. The size still goes from 150 to 300, and
    // lastBrushSize must follow, or the next change with the button held would scale from a stale
    // base.
    pointerState = PointerState();
    view.setBrushSize(300.0f);
    EXPECT_NEAR(toolScale(picked), 0.5, 1e-12) << "no button, no rescale";
    EXPECT_EQ(view.lastBrushSize, 300.0f) << "but the base follows";
}

// During a draw stroke the newest point takes the new size as its radius; the elevation step
// replaces it with the hover pick, or appends the hover pick to a stroke of one point.
TEST_F(GLViewBrushTest, ARunningDrawStrokeFollowsSizeAndElevation)
{
    ActStruct::instance().current = ActionDraw;
    // A reference into the shared settings of the action, so setBrushElevation's writes show up
    // here. The copy below restores them at the end.
    BrushProperties& properties = *brushPropertiesForAction(ActionDraw);
    const BrushProperties saved = properties;
    // Sets up a running stroke by hand: the drawing flag, the interaction state and the held first
    // button, then a stroke with one pick.
    view.drawing = 1;
    view.interacting = 2;
    pointerState.update(10, 10, 1, 0, 0);
    ViewPick first;
    first.radius = 5.0f;
    view.gesture.beginStroke(first);
    ASSERT_EQ(view.gesture.strokes.back().picks.size(), 1u);

    view.setBrushSize(42.0f);
    EXPECT_EQ(view.gesture.strokes.back().picks.back().radius, 42.0f);

    // The radius serves as a marker for which pick ended up in the stroke. The radii go from {42}
    // to {42, 7} when the hover pick is appended, then to {42, 8} when it replaces the last one.
    view.currentPick.radius = 7.0f;
    const int32_t samples = view.gesture.sampleCount;
    view.setBrushElevation(0.5f);
    ASSERT_EQ(view.gesture.strokes.back().picks.size(), 2u) << "one point: the hover pick is appended";
    EXPECT_EQ(view.gesture.sampleCount, samples + 1);
    view.currentPick.radius = 8.0f;
    view.setBrushElevation(0.25f);
    ASSERT_EQ(view.gesture.strokes.back().picks.size(), 2u) << "then it replaces the last";
    EXPECT_EQ(view.gesture.strokes.back().picks.back().radius, 8.0f);
    EXPECT_EQ(view.gesture.strokes.back().picks.front().radius, 42.0f);

    const struct {
        float given, kept;
    } cases[] = {{2.0f, 1.0f}, {-3.0f, -1.0f}, {0.3f, 0.3f}, {NOT_A_NUMBER, -1.0f}};
    // Releasing the button first keeps the cases below to the clamping of the stored elevation,
    // with the stroke left alone.
    pointerState = PointerState();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        view.redraw = 0;
        view.setBrushElevation(c.given);
        EXPECT_EQ(properties.elevation, c.kept);
        EXPECT_TRUE(view.redraw);
    }
    EXPECT_EQ(view.gesture.strokes.back().picks.back().radius, 8.0f) << "without the button the stroke stays";
    properties = saved;
    view.gesture.clear(false, true);
}

// Bracket keys during a stamp stroke scale its force, not the brush, and ask for the stroke again.
TEST_F(GLViewBrushTest, ScalingDuringAStampStrokeScalesItsForce)
{
    ActStruct::instance().current = ActionAddStampCenter;
    BrushProperties& properties = *brushPropertiesForAction(ActionAddStampCenter);
    const float savedForce = properties.force;
    // Close enough to the upper bound that one step passes it: 0.95 times 1.1 is 1.045, which
    // clamps to 1.
    properties.force = 0.95f;
    view.setBrushSize(300.0f);
    view.interacting = 2;
    QSignalSpy strengths(&Communicate::instance(), &Communicate::UpdateUIBrushStrength);

    view.scaleBrush(1.1f);
    EXPECT_EQ(properties.force, 1.0f);
    EXPECT_EQ(brushSize, 300.0f);
    EXPECT_TRUE(view.brushStrokePending);
    EXPECT_EQ(strengths.count(), 1);

    // Ends the stroke and clears the request by hand, so the last check proves that scaling the
    // size does not raise it again. The size goes from 300 to 330, compared with a float tolerance
    // because 1.1f is not exact.
    view.interacting = 0;
    view.brushStrokePending = 0;
    view.scaleBrush(1.1f);
    EXPECT_FLOAT_EQ(brushSize, 330.0f) << "outside a stroke the size scales";
    EXPECT_FALSE(view.brushStrokePending);
    properties.force = savedForce;
}

TEST_F(GLViewBrushTest, StrokeOptionsSymmetryAndTheLock)
{
    view.redraw = 0;
    view.setStrokeOptionA(false);
    EXPECT_TRUE(view.redraw) << "an unchanged option still redraws";
    EXPECT_EQ(view.closedContour, 0);
    // Option A ends up in closedContour and option B in smoothDraw, each stored as 0 or 1.
    view.setStrokeOptionA(true);
    view.setStrokeOptionB(false);
    EXPECT_EQ(view.closedContour, 1);
    EXPECT_EQ(view.smoothDraw, 0);

    // The two axis patterns are complements of each other, so mixing up mirror and rotation would
    // fail the checks.
    view.setSymmetry({true, false, true}, {false, true, false}, 8);
    EXPECT_EQ(view.mirrorSymmetry, (std::array<uint8_t, 3>{1, 0, 1}));
    EXPECT_EQ(view.rotationSymmetry, (std::array<uint8_t, 3>{0, 1, 0}));
    EXPECT_EQ(view.rotationSymmetryCount, 8);

    // The lock is a global, so the test starts it from a known state before toggling.
    brushSizeLocked = false;
    view.toggleBrushSizeLock();
    EXPECT_TRUE(brushSizeLocked);
    view.toggleBrushSizeLock();
    EXPECT_FALSE(brushSizeLocked);
}

TEST_F(GLViewBrushTest, TheForceOfTheCurrentActionStaysWithinZeroAndOne)
{
    // The current action selects whose properties setBrushStrength writes, so it must be set
    // before the calls.
    ActStruct::instance().current = ActionAddStampCenter;
    BrushProperties& properties = *brushPropertiesForAction(ActionAddStampCenter);
    const float savedForce = properties.force;
    const struct {
        float given, kept;
    } cases[] = {{0.25f, 0.25f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {NOT_A_NUMBER, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        view.setBrushStrength(c.given);
        EXPECT_EQ(properties.force, c.kept);
    }
    properties.force = savedForce;
}

TEST_F(GLViewBrushTest, APendingStrokeReachesThePickedToolOnce)
{
    // The raw pointer is kept to read the recorded calls; the element itself is held through the
    // tool, which must outlive those reads.
    auto* element = new StrokeRecordingElement;
    std::unique_ptr<Tool> tool(new Tool(Shared<Element>(element), mat34(), mat34(), Material()));
    Scene::instance().pickedTool = tool.get();
    Sculptor sculptor;
    // The list stores the address of a local, which is why it is emptied at the end of the test.
    view.strokeState.push_back(&sculptor);

    view.applyPendingStroke();
    EXPECT_EQ(int(element->strokeCalls.size()), 0) << "nothing was pending";
    // One request followed by two calls gives one recorded stroke, because the first call clears
    // the flag.
    view.brushStrokePending = 1;
    view.applyPendingStroke();
    view.applyPendingStroke();
    EXPECT_EQ(int(element->strokeCalls.size()), 1);
    EXPECT_FALSE(view.brushStrokePending);

    view.brushStrokePending = 1;
    // The open menu holds the request back without dropping it: the flag is not set again before
    // the second update, which still delivers the stroke.
    menuOpen = true;
    view.Width = 200;
    view.Height = 100;
    ASSERT_TRUE(view.update(1.0, 0.016));
    EXPECT_EQ(int(element->strokeCalls.size()), 1) << "a context menu keeps the picked tool still";
    menuOpen = false;
    view.endFrame();
    view.update(1.016, 0.016);
    EXPECT_EQ(int(element->strokeCalls.size()), 2) << "the update applies what is pending";
    view.endFrame();

    // With no tool to receive the stroke the flag must still be cleared, otherwise the old request
    // would reach whichever tool is picked next.
    Scene::instance().pickedTool = nullptr;
    view.brushStrokePending = 1;
    view.applyPendingStroke();
    EXPECT_FALSE(view.brushStrokePending) << "without a picked tool the request is dropped";
    view.strokeState.clear();
}

} // namespace
} // namespace tav::test
