// The drag step on a real view: the press pick is a real pick of an object the test draws into the
// G-buffer, the hover pick of each frame the drag state the test sets. An unmoved pointer changes
// nothing; the drag accumulators; the moves, turns and scales of the picked object with the
// precision factor and the scale gate; speed; the draw points of the two draw modes; the camera's
// zoom floor and the orbit that keeps its pivot's pixel; the drag of just-created objects; the
// material match that acts only through its own press's command.
//
// One view serves the whole suite, which runs in a process of its own (tests/CMakeLists.txt).

#include "OpenGL/View/PressFixtures.h"

#include "Math/TransformFixtures.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/ParameterCommands.h"
#include "Scene/SceneFixtures.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tav::test {
namespace {

class GLViewTransformDragTest : public PressViewFixture {
protected:
    // The pointer moves by (dx, dy) pixels (y down) with the buttons held, none going down or up.
    static void dragBy(float dx, float dy, bool left, bool middle = false, bool right = false)
    {
        pointerState.previous = pointerState.current;
        pointerState.current = pointerState.current + vec2(dx, dy);
        pointerState.delta = vec2(dx, dy);
        pointerState.buttons = {left, left, middle, middle, right, right};
    }

    // A plain tool at the identity under the pointer, grabbed by a real press of the action.
    Tool* grabbed(int32_t code)
    {
        Tool* tool = newTool(elementOfKind(ElementKindMesh));
        drawnUnderPointer(tool);
        actions.selected = actions.current = code;
        // Each drag step moves the view's pointer: the press is under the object again.
        moveMouse(PRESS_MOUSE);
        pointerState.current = pointerState.previous = vec2(float(PRESS_MOUSE.x), float(PRESS_MOUSE.y));
        pickUnderPointer();
        resetHistory();
        pointerState.buttons = {0, 1, 0, 0, 0, 0};
        view->updateGesture();
        return tool;
    }

    // This frame's hover pick, as the hover step carries it on: the previous point moved by M.
    void hoverMovedBy(const dvec3& M)
    {
        view->currentPick.offset = M;
        view->currentPick.position = view->secondPick.position + M;
    }

    // The previous point and the current one, the motion between them.
    void hoverFromTo(const dvec3& previous, const dvec3& current)
    {
        view->secondPick.position = previous;
        view->currentPick.offset = current - previous;
        view->currentPick.position = current;
    }
};

TEST_F(GLViewTransformDragTest, AnUnmovedPointerChangesNothing)
{
    Tool* tool = grabbed(ActionObjectMove);
    hoverMovedBy(dvec3(1, 0, 0));
    const mat34 pivot = tool->pivot;
    dragBy(0, 0, true);
    view->mouseX = 3;
    view->updateTransformDrag();
    EXPECT_EQ(tool->pivot, pivot);
    EXPECT_EQ(view->dragPixels, ivec2());
    EXPECT_EQ(view->dragMoved, 0);
    EXPECT_EQ(view->mouseX, 3);
}

TEST_F(GLViewTransformDragTest, TheDragStartsBeyondFourPixels)
{
    grabbed(ActionObjectMove);
    hoverMovedBy(dvec3());
    dragBy(3, 0, true);
    view->updateTransformDrag();
    EXPECT_EQ(view->dragPixels, ivec2(3, 0));
    EXPECT_EQ(view->dragMoved, 1);
    EXPECT_EQ(view->dragStarted, 0) << "3 pixels";
    dragBy(0, -4, true);
    view->updateTransformDrag();
    EXPECT_EQ(view->dragStarted, 1) << "5 pixels";
    EXPECT_EQ(view->mouseX, PRESS_MOUSE.x + 3);
    EXPECT_EQ(view->mouseY, PRESS_VIEW_HEIGHT - 1 - (PRESS_MOUSE.y - 4)) << "counted from the bottom row";
}

// A Move drag moves the object by the picked point's motion, a tenth of it in the precision mode
// unless a placement action is the selected one; one undo gives back the exact matrices.
TEST_F(GLViewTransformDragTest, AMoveFollowsThePickedPointByThePrecisionFactorAndUndoesExactly)
{
    const struct {
        const char* name;
        bool precision;
        int32_t selected;
        double factor;
    } cases[] = {
        {"plain", false, ActionObjectMove, 1.0},
        {"precision", true, ActionObjectMove, 0.1},
        {"precision with a placement selected", true, ActionInsert, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene::instance().clearScene(false);
        Tool* tool = grabbed(ActionObjectMove);
        tool->pivot = toMat34(rotationZ(0.4), dvec3(0.3, 0.2, 0.1));
        tool->transform = toMat34(diagonalMatrix3d(1.5), dvec3(-1, 0, 0));
        // The grab again over the placed object: its command holds these matrices.
        resetHistory();
        view->grabPickedObjects();
        const mat34 pivot = tool->pivot, transform = tool->transform;
        const dvec3 origin = tool->worldMatrix().translation();
        actions.selected = c.selected;
        uiOptions[UiOptionPrecision] = c.precision;
        for (int frame = 0; frame < 2; ++frame) {
            hoverMovedBy(dvec3(0.5, -0.25, 0.1));
            dragBy(2, 1, true);
            view->updateTransformDrag();
            EXPECT_EQ(view->secondPick.position, view->currentPick.position) << "the previous point follows";
        }
        expectNear(tool->worldMatrix().translation(), origin + dvec3(1.0, -0.5, 0.2) * c.factor, 1e-12, "moved");
        History::instance().undoLast();
        EXPECT_EQ(tool->pivot, pivot);
        EXPECT_EQ(tool->transform, transform);
    }
}

// A scale step is the ratio of the distances from the origin across the view axis, and a ratio
// of 2 or more either way is a jump that scales nothing.
TEST_F(GLViewTransformDragTest, AScaleStepBeyondTwiceOrHalfTheDistanceChangesNothing)
{
    const struct {
        double from, to, scale;
    } cases[] = {{1.0, 1.5, 1.5}, {1.0, 0.6, 0.6}, {1.0, 2.5, 1.0}, {1.0, 0.4, 1.0}};
    for (const auto& c : cases) {
        Scene::instance().clearScene(false);
        Tool* tool = grabbed(ActionObjectScale);
        hoverFromTo(dvec3(0, c.from, 0), dvec3(0, c.to, 0));
        dragBy(2, 0, true);
        view->updateTransformDrag();
        EXPECT_NEAR(matrixUniformScale(tool->worldMatrix().linear()), c.scale, 1e-12) << c.from << " to " << c.to;
    }
}

// Code 111 turns about the principal axis of the hovered normal in the object's frame: with
// (0.6, 0.6, 0.2) neither x nor y is strictly largest, so the turn is about z.
TEST_F(GLViewTransformDragTest, TheAxisTurnTakesTheStrictlyLargestCoordinateOfTheNormal)
{
    Tool* tool = grabbed(111);
    hoverFromTo(dvec3(1, 0, 0), dvec3(0, 1, 0.3));
    view->currentPick.normal = dvec3(0.6, 0.6, 0.2);
    dragBy(1, 1, true);
    view->updateTransformDrag();
    expectNear(tool->pivot.axis(2), dvec3(0, 0, 1), 1e-12, "z stays");
    expectNear(tool->pivot.axis(0), dvec3(0, 1, 0), 1e-12, "a quarter turn about z");
}

TEST_F(GLViewTransformDragTest, SpeedChangesByAThousandthPerPixel)
{
    Tool* tool = grabbed(ActionSpeed);
    tool->speed = 1.0;
    dragBy(20, 3, true);
    view->updateTransformDrag();
    EXPECT_NEAR(tool->speed, 1.02, 1e-6);
    EXPECT_EQ(view->dragPixels.x, 0) << "taken up";
    dragBy(-15, 0, true);
    view->updateTransformDrag();
    EXPECT_NEAR(tool->speed, 1.005, 1e-6);
}

// Sharpen marks the edges whose faces turn by more than the angle of the whole drag since the press:
// 0.3 degrees per pixel, 0.03 with the precision option, never beyond 180. Two triangles folded
// flat onto each other turn by 180 degrees at their shared edge: sharp below 180, smooth at it,
// and sharp again if the angle ran on past 180.
TEST_F(GLViewTransformDragTest, SharpenTakesTheAngleOfTheWholeDragUpTo180Degrees)
{
    const struct {
        int pixels;
        bool precision;
        bool sharp;
    } cases[] = {{500, false, true}, {700, false, false}, {700, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels << " pixels, precision " << c.precision);
        Scene::instance().clearScene(false);
        const PolygonSoup folded = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5f, 1, 0}}, {{0, 1, 2}, {1, 0, 3}}};
        Mesh* mesh = buildMesh(folded).release();
        drawnUnderPointer(newTool(Shared<Element>(mesh)));
        actions.selected = actions.current = ActionSharpen;
        moveMouse(PRESS_MOUSE);
        pointerState.current = pointerState.previous = vec2(float(PRESS_MOUSE.x), float(PRESS_MOUSE.y));
        pickUnderPointer();
        pointerState.buttons = {0, 1, 0, 0, 0, 0};
        view->updateGesture();
        ASSERT_EQ(view->interacting, 1);
        uiOptions[UiOptionPrecision] = c.precision;
        // Steps of 100 pixels ending under the pointer, which stays in the small view.
        for (int dragged = 0; dragged < c.pixels; dragged += 100) {
            dragBy(100, 0, true);
            pointerState.previous = pointerState.previous - pointerState.delta;
            pointerState.current = pointerState.current - pointerState.delta;
            view->updateTransformDrag();
        }
        const auto shared =
            std::find_if(mesh->edges.begin(), mesh->edges.end(), [](const MeshEdge& e) { return !e.border(); });
        ASSERT_NE(shared, mesh->edges.end());
        EXPECT_EQ(shared->sharp(), c.sharp);
    }
}

// In the freehand mode each new pixel adds a point; in the control-point mode the drag keeps moving
// the last point, which takes the Tab type.
TEST_F(GLViewTransformDragTest, DrawModeZeroAppendsAndModeTwoOverwritesTheLastPoint)
{
    const int32_t savedMode = drawMode;
    for (int32_t mode : {int32_t(DrawStroke), int32_t(DrawControl)}) {
        SCOPED_TRACE(mode);
        drawMode = mode;
        actions.selected = actions.current = ActionDraw;
        view->interacting = 1;
        view->strokeDirty = mode == DrawControl;
        view->controlPointType = 1;
        view->gesture.clear(false, true);
        ViewPick first;
        first.kind = PickObject;
        view->gesture.beginStroke(first);
        for (int32_t x = 1; x <= 3; ++x) {
            view->secondPick = first;
            view->secondPick.screenX = x;
            dragBy(1, 0, true);
            view->updateTransformDrag();
        }
        const std::vector<ViewPick>& picks = view->gesture.strokes.front().picks;
        if (mode == DrawStroke) {
            ASSERT_EQ(picks.size(), 4u);
            EXPECT_EQ(picks.back().screenX, 3);
        } else {
            ASSERT_EQ(picks.size(), 1u);
            EXPECT_EQ(picks.back().screenX, 3);
            EXPECT_EQ(picks.back().controlType, 1);
        }
    }
    drawMode = savedMode;
}

TEST_F(GLViewTransformDragTest, TheOrbitModesZoomNeverFallsBelowItsFloor)
{
    actions.current = ActionNavigate;
    view->interacting = 1;
    view->dragStarted = 1;
    view->zoomFactor = 1.0f;
    uiOptions[UiOptionOrbit] = 1;
    uiOptions[UiOptionPrecision] = 1;
    dragBy(-20, 0, false, false, true);
    view->updateTransformDrag();
    EXPECT_FLOAT_EQ(view->zoomFactor, float(1.0 - 20.0 / 900.0)) << "a third of the turn's share per pixel";
    view->zoomFactor = 1.01e-5f;
    pointerState.current = vec2(float(PRESS_MOUSE.x), float(PRESS_MOUSE.y));
    dragBy(-20, 0, false, false, true);
    view->updateTransformDrag();
    EXPECT_FLOAT_EQ(view->zoomFactor, 1e-5f);
}

// A middle drag orbits about the point under the press, which keeps its pixel, in both cameras.
TEST_F(GLViewTransformDragTest, AMiddleDragOrbitsAboutThePressedPointWhichKeepsItsPixel)
{
    for (int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        view->camera = ViewCamera();
        view->camera.mode = mode;
        pointerState.current = vec2(float(PRESS_MOUSE.x), float(PRESS_MOUSE.y));
        view->camera.position = dvec3(0.1, -0.2, 0);
        view->setupCamera(true);
        actions.current = ActionNavigate;
        view->interacting = 1;
        view->pivotPickFlag = 1;
        view->pressPosition = PRESS_MOUSE;
        Rendering::instance().MouseDepth = 0.25f;
        const dvec3 pivot = view->unproject(PRESS_MOUSE.x, PRESS_MOUSE.y, double(0.25f));
        const dvec3 before = view->project(pivot);
        const dmat3 orientation = view->camera.orientation;
        for (int frame = 0; frame < 3; ++frame) {
            dragBy(8, -5, false, true);
            view->updateTransformDrag();
            view->setupCamera(true);
        }
        EXPECT_EQ(view->pivotPickFlag, 0) << "the pivot taken once";
        EXPECT_NE(view->camera.orientation, orientation) << "the camera turned";
        const dvec3 after = view->project(pivot);
        EXPECT_NEAR(after.x, before.x, 1e-6);
        EXPECT_NEAR(after.y, before.y, 1e-6);
    }
    view->camera = ViewCamera();
}

// The objects a press just created move with the picked point; a press that created none (a split
// that inserted nothing) leaves nothing to move.
TEST_F(GLViewTransformDragTest, TheDragOfJustCreatedObjectsMovesThemAndNothingWithoutThem)
{
    Tool* pressed = grabbed(ActionInsert);
    actions.current = 107;
    Tool* created = newTool();
    addToScene(created);
    for (bool withObjects : {false, true}) {
        view->actionObjects = withObjects ? std::vector<Tool*>{created} : std::vector<Tool*>{};
        hoverMovedBy(dvec3(0.5, 0, 0));
        dragBy(1, 0, true);
        view->updateTransformDrag();
        EXPECT_EQ(pressed->pivot, mat34()) << "the pressed object stays";
        expectNear(created->worldMatrix().translation(), dvec3(withObjects ? 0.5 : 0.0, 0, 0), 1e-12, "created");
    }
}

// MatchMaterial's drag gives the pressed objects the light, roughness and metalness of the hovered
// one (their colour stays), through the command its press pushed: once another step is the newest,
// the drag changes nothing.
TEST_F(GLViewTransformDragTest, MatchMaterialActsOnlyWhileItsPressCommandIsTheNewest)
{
    Tool* source = newTool(elementOfKind(ElementKindMesh));
    source->material = Material(vec4(0, 8191, 0, 8191), vec4(4000, 4000, 4000, 0), 1000, 3000, false);
    source->material.flags = Material::DEFAULT_FLAGS | 0x800 | 0x4000;
    const ivec2 elsewhere = PRESS_MOUSE + ivec2(10, 0);
    drawPixel(addToScene(source), elsewhere);
    Tool* pressed = grabbed(ActionMatchMaterial);
    ASSERT_EQ(History::instance().count(), 1);
    pressed->material = Material(vec4(8191, 0, 0, 8191), vec4(0, 0, 0, 0), 0, 0, false);
    moveMouse(elsewhere);
    dragBy(1, 0, true);

    view->updateTransformDrag();

    const MaterialWords before = Material(vec4(8191, 0, 0, 8191), vec4(0, 0, 0, 0), 0, 0, false).words;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pressed->material.words[i] >> 19, before[i] >> 19) << "the colour stays, word " << i;
        EXPECT_EQ(pressed->material.words[i] & 0x7FFFF, source->material.words[i] & 0x7FFFF) << "word " << i;
    }
    EXPECT_EQ(pressed->material.flags & 0x4800u, 0x4800u);

    const Material matched = pressed->material;
    History::instance().pushCommand(std::make_unique<CommandMaterialObject>(source, false));
    source->material = Material();
    moveMouse(elsewhere);
    dragBy(1, 0, true);
    view->updateTransformDrag();
    EXPECT_EQ(pressed->material.words, matched.words) << "the newest step is not the press's";
}

} // namespace
} // namespace tav::test
