// The hover frames, the placement pick and the component pick on a real view whose G-buffer the
// test writes: which pick the hover keeps, the screen frame of a background pick, the gizmo's
// constant size on screen, the frames a placement stretches between two points, the draw tool a
// drawing prepares, and the symmetric component picks with their mirror signs, which the erase
// strokes follow.
//
// One view serves the whole suite, which runs in a process of its own (tests/CMakeLists.txt).

#include "OpenGL/View/GLView.h"

#include "Math/TransformFixtures.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/ToolViews/DrawTool.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/View/GBufferWriter.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/SceneFixtures.h"
#include "Support/ElementDoubles.h"
#include "Support/GLViewSuite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tav::test {
namespace {

// The view is small so that whole layers are cheap to clear. The pixels the tests reach, at most
// HOVER_MOUSE plus (12, 5), which is (42, 25), stay inside its 64 by 48.
constexpr int HOVER_VIEW_WIDTH = 64, HOVER_VIEW_HEIGHT = 48;
const ivec2 HOVER_MOUSE(30, 20);

// Takes the scale from the linear part alone, so a frame's translation never enters a size check.
double uniformScale(const mat34& M) { return matrixUniformScale(M.linear()); }

// The view outlives a single test, so the fixture puts its picking state back before each one and
// its globals back after. A test that changes a field SetUp doesn't reset hands the change to the
// next.
class GLViewHoverTest : public GLViewSuite<HOVER_VIEW_WIDTH, HOVER_VIEW_HEIGHT> {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        OpenGLManager::instance().resetState();
        // Every pixel of the three layers starts empty, so a pick hits the background unless the
        // test has drawn a tool there. Pixels from an earlier test would otherwise still be
        // picked.
        for (GLLayer* layer : {view->Layers.object, view->PickLayer.object, view->Transparent->Layers.object})
            writeLayer(*layer, 0, 0, HOVER_VIEW_WIDTH, HOVER_VIEW_HEIGHT, emptyPixel());
        moveMouse(HOVER_MOUSE);
        view->interacting = 0;
        view->insertionLevel = InsertIntoChild;
        view->transformFrame = ObjectFrame;
        view->mirrorSymmetry = {};
        view->rotationSymmetry = {};
        // The six turns about y in the symmetry test rest on this count.
        view->rotationSymmetryCount = 6;
        view->snapToSymmetry = 0;
        view->copyPickLayer = 1;
        view->currentPick.reset();
        view->secondPick.reset();
        view->gesture.clear(false, true);
        actions.selected = ActionObjectMove;
        actions.current = ActionObjectMove;
        // The plain camera, identity at the origin, is what tests get that don't call setCamera
        // themselves.
        setCamera(dmat3(), 0);
        resetHistory();
    }

    // Puts back the globals that the view shares with other code. The draw tool pointer is dropped
    // and the history reset before the scene is cleared, so neither refers to a cleared scene's
    // tools.
    void TearDown() override
    {
        actions.current = saved.current;
        actions.selected = saved.selected;
        brushSize = saved.brushSize;
        drawTool = nullptr;
        resetHistory();
        // The box is a member of the fixture and dies with it, so its entry must be gone before
        // the next test builds another box of the same kind.
        toolViewsByKind.erase(ToolViewTool);
        Scene::instance().clearScene(false);
    }

    // Sets the fields first and then has the view set up its camera from them. The tests read
    // viewMatrices straight afterwards, so assigning the fields alone isn't enough. The position
    // goes back to the origin on each call.
    void setCamera(const dmat3& orientation, int32_t mode)
    {
        view->camera.orientation = orientation;
        view->camera.position = dvec3();
        view->cameraMode = mode;
        view->setupCamera(true);
    }

    // Changes only the stored position. No pick follows from it, so a test must call an update or
    // pick method to see the effect.
    void moveMouse(const ivec2& at)
    {
        view->mouseX = at.x;
        view->mouseY = at.y;
    }

    // A tool under the root, drawn at the pixel with the window depth; answers its instance id.
    int32_t drawnAt(Tool* tool, const ivec2& at, float depth = 0.5f)
    {
        // The instances are rebuilt between adding the tool and asking for its index, because the
        // index is looked up among the instances. That index is what the pixel carries, and it is
        // how a pick finds its way back to the tool.
        Scene& scene = Scene::instance();
        scene.root->addChild(tool);
        scene.rebuildInstances(false);
        const int32_t id = scene.toolIndex(tool);
        drawPixel(id, at, depth);
        return id;
    }

    // Writes a single pixel of the view's main layers and leaves its neighbours as they were.
    // Calling it twice with one id lets the mouse move across the same tool.
    void drawPixel(int32_t id, const ivec2& at, float depth = 0.5f)
    {
        GBufferPixel pixel;
        pixel.ids = {id, 0, 0, 0};
        pixel.depth = depth;
        writeLayerPixel(*view->Layers, at, pixel);
    }

    // A Tool box holding a tool of its own; it leaves the table when the test ends.
    Tool* giveToolBoxATool()
    {
        // The tool stays owned by the fixture and isn't added to the scene, so the returned
        // pointer is good only for the running test.
        box.activeTool = &boxTool;
        return &boxTool;
    }

    ActStruct& actions = ActStruct::instance();
    // Declared before the box, and so destroyed after it: the box's activeTool never outlives the
    // tool it points to.
    Tool boxTool{elementOfKind(ElementKindMesh), mat34(), mat34(), Material()};
    ToolView box{true, ToolViewTool};

private:
    // Filled while the fixture is constructed, before SetUp overwrites the actions, so it holds
    // the values from outside the test. The brushSize in the initializer is the global, not the
    // member of this struct.
    struct {
        int32_t current, selected;
        float brushSize;
    } saved = {ActStruct::instance().current, ActStruct::instance().selected, brushSize};
};

// ---- the hover frames ----------------------------------------------------------------------------

TEST_F(GLViewHoverTest, ABackgroundPickAtTheElementOrObjectLevelGivesTheScreenFrame)
{
    // A turned camera makes the screen frame differ from the world frame; with the identity camera
    // the two expectations below couldn't be told apart.
    setCamera(rotationFromAngles(0.4, -0.3, 0.2), 0);
    for (int32_t level : {ElementFrame, ObjectFrame}) {
        view->transformFrame = level;
        EXPECT_TRUE(view->updatePickedObject(nullptr)) << level;
        EXPECT_EQ(view->currentPick.kind, PickBackground);
        EXPECT_EQ(view->componentFrame.linear(), viewMatrices.inverseCameraRotation) << level;
        EXPECT_EQ(view->componentFrame.translation(), dvec3());
        EXPECT_EQ(view->secondPick.position, view->currentPick.position) << "the second pick copies the current";
    }
    view->transformFrame = WorldFrame;
    EXPECT_TRUE(view->updatePickedObject(nullptr));
    EXPECT_EQ(view->componentFrame, mat34()) << "the world level keeps the world";
}

TEST_F(GLViewHoverTest, PicksOfNoKindNineAndBlockedGiveNoFrames)
{
    view->insertionLevel = InsertIntoWorld;
    actions.selected = ActionInsert;
    const struct {
        int32_t kind;
        bool usable;
    } cases[] = {{PickNone, false}, {9, false}, {PickBlocked, false}, {PickBackground, true}};
    for (const auto& c : cases) {
        // A marker translation: it survives only if the update leaves the gizmo frame alone, which
        // is how the last check sees that an unusable pick wrote no frame.
        view->gizmoFrame = toMat34(dmat3(), dvec3(7, 7, 7));
        ViewPick previous;
        // Handing in a previous pick of the same kind makes the update continue that pick instead
        // of finding a new one from the layers.
        previous.kind = c.kind;
        view->currentPick.kind = c.kind;
        EXPECT_EQ(view->updatePickedObject(&previous), c.usable) << c.kind;
        EXPECT_EQ(view->currentPick.kind, c.kind) << "a continued pick keeps its kind";
        EXPECT_EQ(view->gizmoFrame.translation() == dvec3(7, 7, 7), !c.usable) << c.kind;
    }
}

TEST_F(GLViewHoverTest, ToolActionsTakeEveryPickOthersStayOnTheHoveredInstance)
{
    const int32_t id = drawnAt(newTool(elementOfKind(ElementKindMesh)), HOVER_MOUSE);
    // The same instance at a second pixel, so moving four pixels right changes the point hit but
    // not the tool hit.
    drawPixel(id, HOVER_MOUSE + ivec2(4, 0));
    for (int32_t selected : {int32_t(ActionInsert), int32_t(ActionObjectMove)}) {
        actions.selected = selected;
        moveMouse(HOVER_MOUSE);
        // Without the reset the second round would start from the pick the first one left behind.
        view->currentPick.reset();
        ASSERT_TRUE(view->updatePickedObject(nullptr));
        const dvec3 first = view->currentPick.position;
        moveMouse(HOVER_MOUSE + ivec2(4, 0));
        view->updatePickedObject(nullptr);
        // The third pick follows the mouse for both actions, here to x = 34, even when the current
        // pick stays where it was.
        EXPECT_EQ(view->thirdPick.screenX, HOVER_MOUSE.x + 4);
        const bool followed = view->currentPick.position != first;
        EXPECT_EQ(followed, selected == ActionInsert) << selected;
    }
}

TEST_F(GLViewHoverTest, TheGizmoKeepsItsSizeOnScreen)
{
    setCamera(dmat3(), 1);
    brushSize = 40.0f;
    const int32_t id = drawnAt(newTool(elementOfKind(ElementKindMesh)), HOVER_MOUSE, 0.5f);
    ASSERT_TRUE(view->updatePickedObject(nullptr));
    const double near = uniformScale(view->gizmoFrame);
    const dvec3 eye = viewMatrices.cameraToWorld.translation();
    const double distance = length(view->currentPick.position - eye);
    // The pixel vector's length is the world size of one pixel at the pick, so 40 of them make a
    // gizmo 40 pixels wide. The tolerance scales with the result.
    EXPECT_NEAR(near, 40.0 * length(view->currentPick.pixelVector), 1e-9 * near) << "the brush size in pixels";

    // The window depth at twice the distance along the same ray.
    double low = 0.5, high = 1.0;
    // Bisection: low stays nearer than twice the distance, while high doesn't. Eighty halvings of
    // an interval of 0.5 go past the precision of a double, so low ends at the depth sought.
    for (int i = 0; i < 80; ++i) {
        const double mid = 0.5 * (low + high);
        (length(view->unproject(HOVER_MOUSE.x, HOVER_MOUSE.y, mid) - eye) < 2.0 * distance ? low : high) = mid;
    }
    drawPixel(id, HOVER_MOUSE, float(low));
    // A move action stays on the instance it hovers, so the old pick has to go before the new
    // depth can be read.
    view->currentPick.reset();
    ASSERT_TRUE(view->updatePickedObject(nullptr));
    // Twice the distance needs twice the world size to look the same. The looser tolerance allows
    // for the depth being stored as a float.
    EXPECT_NEAR(uniformScale(view->gizmoFrame), 2.0 * near, 1e-4 * near);
}

// ---- the placement pick --------------------------------------------------------------------------

TEST_F(GLViewHoverTest, WithoutAToolBoxToolARealPickPlacesNothing)
{
    actions.current = ActionPlaceCenter;
    // Both picks start out as real ones, so the PickNone below can only come from the call itself.
    view->currentPick.kind = PickObject;
    view->secondPick.kind = PickObject;
    EXPECT_FALSE(view->updatePlacementPick());
    EXPECT_EQ(view->secondPick.kind, PickNone);
}

TEST_F(GLViewHoverTest, APlacementOnItsFirstPixelPlacesNothingButForAction88)
{
    giveToolBoxATool();
    view->insertionLevel = InsertIntoWorld;
    ASSERT_TRUE(view->updatePickedObject(nullptr));
    // The mouse hasn't moved since the pick, so the two points coincide and there is no length to
    // stretch over. Only the choose-target action still accepts that.
    for (int32_t code : {int32_t(ActionPlaceCenter), int32_t(ActionPlaceEnds), int32_t(ActionInsertChooseTarget)}) {
        actions.current = code;
        EXPECT_EQ(view->updatePlacementPick(), code == ActionInsertChooseTarget) << code;
    }
}

TEST_F(GLViewHoverTest, APlacementStretchesTheGizmoBetweenItsTwoPoints)
{
    giveToolBoxATool();
    view->insertionLevel = InsertIntoWorld;
    // A centre placement takes the first point as the middle and the distance as a radius; an ends
    // placement spans the two points. With a = (0, 0, 0) and b = (3, 0, 4) the distance is 5: the
    // centre actions give scale 10 at a, the others scale 5 at (1.5, 0, 2).
    const struct {
        int32_t code;
        double scale;  // of the distance
        double anchor; // 0 the first point, 0.5 the midpoint
    } cases[] = {
        {ActionPlaceCenter, 2.0, 0.0},     {ActionPlaceCenterCSGAdd, 2.0, 0.0},  {ActionPlaceEnds, 1.0, 0.5},
        {ActionPlaceEndsVoxSub, 1.0, 0.5}, {ActionInsertChooseTarget, 1.0, 0.5},
    };
    for (const auto& c : cases) {
        // Each case goes back to the first pixel and picks anew, so its first point doesn't depend
        // on the case before.
        moveMouse(HOVER_MOUSE);
        ASSERT_TRUE(view->updatePickedObject(nullptr));
        const dvec3 a = view->currentPick.position;
        actions.current = c.code;
        moveMouse(HOVER_MOUSE + ivec2(12, 5));
        ASSERT_TRUE(view->updatePlacementPick()) << c.code;
        const dvec3 b = view->secondPick.position;
        const double L = length(b - a);
        ASSERT_GT(L, 0.0);
        EXPECT_NEAR(uniformScale(view->gizmoFrame), c.scale * L, 1e-9 * L) << c.code;
        expectNear(view->gizmoFrame.translation(), a, 1e-9, "the gizmo at the first point");
        // The gizmo itself stays at the first point for every action. The shift to the midpoint
        // lies in the placement transform, so only the composed frame shows where the object ends
        // up.
        const mat34 placed = composeTransforms(view->placementTransform, view->gizmoFrame);
        expectNear(placed.translation(), a + (b - a) * c.anchor, 1e-9, "the placed object's centre");
        EXPECT_EQ(view->symmetryTransforms.size(), 1u);
    }
}

TEST_F(GLViewHoverTest, ADrawingPreparesItsDrawToolOnceAndOneUndoLeavesNone)
{
    Tool* boxed = giveToolBoxATool();
    actions.current = ActionDraw;
    view->interacting = 1;
    History& history = History::instance();
    ASSERT_TRUE(view->updatePickedObject(nullptr));
    // Two steps of one drawing, at 3 and 6 pixels. The second must reuse what the first prepared,
    // which the single history step below confirms.
    for (int step = 1; step <= 2; ++step) {
        moveMouse(HOVER_MOUSE + ivec2(3 * step, 0));
        EXPECT_TRUE(view->updatePlacementPick());
    }
    ASSERT_NE(drawTool, nullptr);
    EXPECT_NE(drawTool, boxed);
    EXPECT_NE(drawTool->element(), boxed->element()) << "an element of its own";
    EXPECT_TRUE(history.lastIsOpenGroup()) << "the drawing keeps \"Draw\" open";
    // The group has to be closed before the count and the undo, so that both deal with one
    // finished step.
    history.closeGroup();
    EXPECT_EQ(history.count(), 1) << "one \"Draw\" step";
    EXPECT_EQ(history.last()->name(), "Draw");
    Tool* prepared = drawTool;
    history.undoLast();
    EXPECT_EQ(drawTool, nullptr);
    // Index 0 is the only step, so this redoes it. The same pointer must come back: the step keeps
    // the prepared tool through the undo and doesn't build another.
    history.moveTo(0);
    EXPECT_EQ(drawTool, prepared);
    history.undoLast();
}

// ---- the component pick --------------------------------------------------------------------------

TEST_F(GLViewHoverTest, EverySymmetryCopyMakesAComponentPickWithItsMirrorSign)
{
    actions.current = ActionAdd;
    drawnAt(newTool(elementOfKind(ElementKindMesh)), HOVER_MOUSE);
    const struct {
        const char* name;
        std::array<uint8_t, 3> mirror, rotation;
        // Counts the original as well as its copies: one mirror makes 2, and six turns make 6, the
        // first being the pick itself.
        size_t picks;
    } cases[] = {
        {"no symmetry", {0, 0, 0}, {0, 0, 0}, 1},
        {"mirror x", {1, 0, 0}, {0, 0, 0}, 2},
        {"six turns about y", {0, 0, 0}, {0, 1, 0}, 6},
    };
    for (const auto& c : cases) {
        view->mirrorSymmetry = c.mirror;
        view->rotationSymmetry = c.rotation;
        view->pickComponent(true);
        ASSERT_EQ(view->componentPicks.size(), c.picks) << c.name;
        EXPECT_EQ(view->componentPicks[0].mirrorSign, 1) << c.name;
        expectNear(view->componentPicks[0].position, view->currentPick.position, 1e-9, c.name);
        for (size_t i = 1; i < c.picks; ++i) {
            const ViewPick& copy = view->componentPicks[i];
            // The sign is compared as an unsigned byte, where -1 reads as 255. Only a mirror flips
            // it; a rotated copy keeps 1.
            EXPECT_EQ(uint8_t(copy.mirrorSign), c.mirror[0] ? 255 : 1) << c.name << " " << i;
            EXPECT_NEAR(length(copy.normal), 1.0, 1e-9) << c.name;
            EXPECT_EQ(copy.tool, view->currentPick.tool);
        }
        EXPECT_EQ(view->secondPick.position, view->currentPick.position);
    }
    const dvec3 p = view->currentPick.position;
    view->mirrorSymmetry = {1, 0, 0};
    view->rotationSymmetry = {};
    view->pickComponent(true);
    // A pick at (2, 3, -5) has its copy at (-2, 3, -5). Index 1 is the mirrored copy, since the
    // original comes first.
    expectNear(view->componentPicks[1].position, dvec3(-p.x, p.y, p.z), 1e-9, "mirrored across the object's x = 0");
}

// An object scaled flat has no inverse frame: its picks stay finite.
TEST_F(GLViewHoverTest, AFlatObjectGivesFiniteFrames)
{
    Tool* flat = newTool(elementOfKind(ElementKindMesh));
    // A zero scale along z makes the determinant 0, so a plain inverse would divide by zero and
    // spread infinities or NaNs into the frames.
    flat->transform = toMat34(diagonalMatrix3d(dvec3(1.0, 1.0, 0.0)));
    drawnAt(flat, HOVER_MOUSE);
    // The mirror adds a copy that has to be carried through the object's frame, where a missing
    // inverse would show.
    view->mirrorSymmetry = {1, 0, 0};
    actions.current = ActionAdd;
    view->pickComponent(true);
    actions.current = ActionObjectMove;
    ASSERT_TRUE(view->updatePickedObject(nullptr));
    for (const mat34& copy : view->symmetryTransforms)
        for (double e : copy.m)
            EXPECT_TRUE(std::isfinite(e));
    for (const ViewPick& pick : view->componentPicks)
        EXPECT_TRUE(std::isfinite(pick.position.x) && std::isfinite(pick.normal.z));
}

TEST_F(GLViewHoverTest, AStrokePicksOnByItsActionsKind)
{
    // The rule is a static function of action and level, so no view state is involved. Most rows
    // hand the level back as the pick kind, which is why both are plain integers here. Chisel,
    // smooth, paint and feature erase give PickObject instead, and a deform at the world level
    // gives a free drag.
    const struct {
        int32_t action;
        int32_t level;
        int32_t kind;
    } cases[] = {
        {ActionAddStampCenter, ObjectFrame, ObjectFrame},
        {ActionSubStampEnds, ScreenFrame, ScreenFrame},
        {ActionRelax, ElementFrame, ElementFrame},
        {33, ObjectFrame, ObjectFrame},
        {39, ObjectFrame, ObjectFrame},
        {ActionGradientEraseAll, WorldFrame, WorldFrame},
        {ActionDeform, WorldFrame, PickFreeDrag},
        {ActionDeformVolume, ObjectFrame, ObjectFrame},
        {ActionChisel, ObjectFrame, PickObject},
        {ActionSmooth, ScreenFrame, PickObject},
        {ActionPaint, ElementFrame, PickObject},
        {ActionEraseFeature, ObjectFrame, PickObject},
        {ActionScale, ScreenFrame, ScreenFrame},
        {ActionExtrude, ObjectFrame, ObjectFrame},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GLView::strokePickKind(c.action, c.level), c.kind) << c.action << " at level " << c.level;
}

TEST_F(GLViewHoverTest, AStrokeMovesTheCopiesWithItsPick)
{
    actions.current = ActionAdd;
    const int32_t id = drawnAt(newTool(elementOfKind(ElementKindMesh)), HOVER_MOUSE);
    drawPixel(id, HOVER_MOUSE + ivec2(6, 0));
    view->mirrorSymmetry = {1, 0, 0};
    view->pickComponent(true);
    // From here the pick counts as a stroke under way, and the call with false continues it where
    // the one with true began it.
    view->interacting = 2;
    moveMouse(HOVER_MOUSE + ivec2(6, 0));
    view->pickComponent(false);
    ASSERT_EQ(view->componentPicks.size(), 2u);
    // During the stroke the first component pick follows the second pick, and the mirrored copy
    // must keep both its place in the list and its sign.
    expectNear(view->componentPicks[0].position, view->secondPick.position, 1e-9, "the stroke's pick");
    EXPECT_EQ(view->componentPicks[1].mirrorSign, -1);
}

TEST_F(GLViewHoverTest, EachComponentPickBecomesOneEndedEraseStrokeOfTwoSamples)
{
    const struct {
        int32_t type;
        int32_t action, option;
    } cases[] = {
        {EraseComponents, ActionEraseComponent, 3},
        {ErasePatches, ActionErasePatch, 1},
        {EraseFeatures, ActionEraseFeature, 3},
        {7, ActionEraseComponent, 3},
    };
    // The shared pointer made on the next line takes ownership. The raw pointer is kept only to
    // read the recorded calls, and is good while the tool holds the element.
    auto* element = new StrokeRecordingElement();
    Tool* tool = newTool(Shared<Element>(element));
    drawnAt(tool, HOVER_MOUSE);
    actions.current = ActionEraseComponent;
    view->mirrorSymmetry = {1, 0, 0};
    view->defaultStrokeSetting = 0x1234;
    for (const auto& c : cases) {
        element->strokeCalls.clear();
        // A rotation pick left in the second pick must not keep the erase from going ahead.
        view->secondPick.kind = PickRotation;
        EXPECT_TRUE(view->deleteSelected(tool, c.type)) << c.type;
        // Both strokes arrive in one call, so the mirrored erase reaches the element together with
        // the original.
        ASSERT_EQ(element->strokeCalls.size(), 1u) << c.type;
        const std::vector<Sculptor>& strokes = element->strokeCalls[0];
        ASSERT_EQ(strokes.size(), 2u) << "one per component pick";
        for (size_t i = 0; i < strokes.size(); ++i) {
            const std::string what = "type " + std::to_string(c.type) + ", pick " + std::to_string(i);
            const Sculptor& s = strokes[i];
            EXPECT_EQ(s.action, c.action) << what;
            EXPECT_EQ(s.option, c.option) << what;
            EXPECT_TRUE(s.isEnd()) << what;
            EXPECT_EQ(s.strokeSetting, 0x34) << what << ": the low byte";
            // Both samples lie on the mouse pixel, so the stroke has a start and an end without
            // any travel.
            ASSERT_EQ(s.points.size(), 2u) << what;
            EXPECT_EQ(s.points[0].pixel.x, float(HOVER_MOUSE.x)) << what;
            EXPECT_EQ(s.points[1].pixel.x, float(HOVER_MOUSE.x)) << what;
            EXPECT_EQ(s.viewDirection, vec3(0, 0, 1)) << what << ": normalised";
        }
    }
}

} // namespace
} // namespace tav::test
