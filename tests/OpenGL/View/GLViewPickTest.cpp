// Picking under the mouse on a real view: the test writes known pixels into the view's G-buffer,
// pick layer and hint overlay, and reads back what the pick makes of them: the ids, faces, depth
// and normal of an object pick, the snap to thin curves, blocked picks, the transform handles, and
// where the drag modes put the point; and the frame's hover pick by action.
//
// One view serves the whole suite, which runs in a process of its own: the view's teardown
// releases the program-wide GPU objects that later tests of a shared process would use.

#include "OpenGL/View/GLView.h"

#include "KeyboardState.h"
#include "Math/DirectionFrames.h"
#include "Math/Rotation.h"
#include "Math/TransformFixtures.h"
#include "OpenGL/Device/ObjectIdFlags.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Input/TouchState.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/View/GBufferWriter.h"
#include "Scene/Base/Action.h"
#include "Scene/Scene.h"
#include "Scene/SceneFixtures.h"
#include "Support/GLContext.h"
#include "Support/GLTest.h"
#include "Support/GLViewSuite.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace tav::test {
namespace {

constexpr int PICK_VIEW_WIDTH = 64, PICK_VIEW_HEIGHT = 48;
const ivec2 MOUSE(30, 20);
constexpr float NAN_COMPONENT = std::numeric_limits<float>::quiet_NaN();
constexpr float INFINITE_COMPONENT = std::numeric_limits<float>::infinity();

bool isFinite(const dvec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class GLViewPickTest : public GLViewSuite<PICK_VIEW_WIDTH, PICK_VIEW_HEIGHT> {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        OpenGLManager::instance().resetState();
        for (GLLayer* layer : {view->Layers.object, view->PickLayer.object, view->Transparent->Layers.object})
            writeLayer(*layer, 0, 0, PICK_VIEW_WIDTH, PICK_VIEW_HEIGHT, emptyPixel());
        writeHintOverlay(*view->HintsOverlayLayer, 0, 0, PICK_VIEW_WIDTH, PICK_VIEW_HEIGHT, {}, 1.0f);
        view->mouseX = MOUSE.x;
        view->mouseY = MOUSE.y;
        view->interacting = 0;
        view->dragAxis = dvec3();
        view->snapToGrid = 0;
        view->snapToCurves = 1;
        view->gridStep = 16.0f;
        view->hintsPickable = 0;
        view->copyPickLayer = 1;
        view->pivotSnapState = 0;
        view->gesture.clear(false, true);
        keyboardState.clear();
        keyboardState.guiTextInput = false;
        action.current = ActionObjectMove;
        setCamera(dmat3(), 0);
    }

    void TearDown() override
    {
        action.current = saved.action;
        creationMode = saved.creationMode;
        keyboardState = saved.keys;
        Rendering::instance().ShowOBB = saved.showOBB;
        pickTargetsByPosition = saved.byPosition;
        Scene::instance().clearScene(false);
    }

    // The camera turned by `orientation`, orthographic (mode 0) or perspective (mode 1).
    void setCamera(const dmat3& orientation, int32_t mode)
    {
        view->camera.orientation = orientation;
        view->cameraMode = mode;
        view->setupCamera(true);
    }

    // A tool under the scene's root, in the instance lists; answers its instance id.
    int32_t addToScene(Tool* tool)
    {
        Scene& scene = Scene::instance();
        scene.root->addChild(tool);
        scene.rebuildInstances(false);
        return scene.toolIndex(tool);
    }

    // A pick of the object under the mouse continued by a drag: at pixel (x, y), window depth 0.5.
    ViewPick pickAt(double x, double y, const dvec3& normal) const
    {
        ViewPick previous;
        previous.kind = PickObject;
        previous.hit = true;
        previous.depth = 0.5f;
        previous.position = view->unproject(x, y, 0.5);
        previous.normal = normal;
        return previous;
    }

    ViewPick pick(int32_t kind, const ViewPick* previous = nullptr)
    {
        ViewPick result;
        EXPECT_EQ(&view->pick(result, kind, previous), &result);
        return result;
    }

    ActStruct& action = ActStruct::instance();

private:
    struct {
        int32_t action, creationMode;
        KeyboardState keys;
        bool showOBB, byPosition;
    } saved = {ActStruct::instance().current, creationMode, keyboardState, Rendering::instance().ShowOBB,
               pickTargetsByPosition};
};

TEST_F(GLViewPickTest, AFreshPickReadsTheObjectUnderTheMouseWithoutItsFlagBits)
{
    // Tubes, solid tubes and surfaces of revolution split the face into its high and low halves.
    const struct {
        int kind;
        GLint face;
        int32_t expectedFace, expectedSubFace;
    } cases[] = {
        {ElementKindMesh, 0x00050003, 0x00050003, 0},       {ElementKindCurve, 0x00050003, 0x00050003, 0},
        {ElementKindRevoluton, 0x00050003, 5, 3},           {ElementKindTube, GLint(0xFFFE0004), -2, 4},
        {ElementKindSolidTube, 0x7FFFFFFF, 0x7FFF, 0xFFFF},
    };
    for (const auto& c : cases) {
        const std::string what = "element kind " + std::to_string(c.kind);
        Tool* tool = newTool(elementOfKind(c.kind));
        const int32_t id = addToScene(tool);
        GBufferPixel pixel;
        pixel.ids = {SELECTED_ID | HIGHLIGHTED_ID | id, 7, 8, 9};
        pixel.component = {11, 12, c.face, 0};
        pixel.depth = 0.25f;
        writeLayerPixel(*view->Layers, MOUSE, pixel);

        const ViewPick p = pick(PickObject);
        EXPECT_EQ(p.kind, PickObject) << what;
        EXPECT_TRUE(p.hit) << what;
        EXPECT_EQ(p.objectItemsElement, (std::array<int32_t, 4>{id, 7, 8, 9})) << what;
        EXPECT_EQ(p.componentPatchFace, (std::array<int32_t, 3>{11, 12, c.expectedFace})) << what;
        EXPECT_EQ(p.subFace, c.expectedSubFace) << what;
        EXPECT_EQ(p.handle, 0) << what;
        EXPECT_EQ(p.screenX, MOUSE.x) << what;
        EXPECT_EQ(p.screenY, MOUSE.y) << what;
        EXPECT_NEAR(p.depth, 0.25f, 1e-6f) << what;
        EXPECT_EQ(view->focusTarget, p.depth) << what;
        expectNear(p.normal, dvec3(0, 0, 1), 1e-12, what);
        expectNear(p.position, view->unproject(MOUSE.x, MOUSE.y, p.depth), 1e-9, what);
        expectNear(p.viewDirection, dvec3(0, 0, 1), 1e-12, what);
        EXPECT_EQ(p.tool, tool) << what;
        EXPECT_EQ(Scene::instance().pickedTool, tool) << what << ": recorded as the scene's pick";
        expectNear(view->manipulationFrame.translation(), p.position, 1e-12, what);
        expectNear(view->manipulationFrame.axis(2), p.normal, 1e-12, what);
    }
}

TEST_F(GLViewPickTest, AFreshMissIsTheBackgroundAtTheReferenceDepth)
{
    const int32_t id = addToScene(newTool());
    const struct {
        const char* name;
        int32_t creation, action;
        dvec3 normal;
    } cases[] = {
        {"any action", 0, ActionObjectMove, dvec3(0, 0, 1)},
        {"drawing a surface of revolution", CreationRevolutionDraw, ActionDraw, dvec3(0, -1, 0)},
        {"another drawing", CreationTubeDraw, ActionDraw, dvec3(0, 0, 1)},
    };
    for (const auto& c : cases) {
        creationMode = c.creation;
        action.current = c.action;
        Scene::instance().setPickedInstance(id);
        const ViewPick p = pick(PickObject);
        EXPECT_EQ(p.kind, PickBackground) << c.name;
        EXPECT_FALSE(p.hit) << c.name;
        EXPECT_EQ(p.depth, view->referenceDepth()) << c.name;
        expectNear(p.normal, c.normal, 1e-12, c.name);
        expectNear(p.position, view->unproject(MOUSE.x, MOUSE.y, p.depth), 1e-9, c.name);
        EXPECT_EQ(p.tool, nullptr) << c.name;
        EXPECT_EQ(Scene::instance().pickedTool, nullptr) << c.name << ": the scene's pick is cleared";
        expectNear(view->manipulationFrame.axis(2), c.normal, 1e-12, c.name);
    }
}

TEST_F(GLViewPickTest, ZeroOrNotFiniteNormalsFaceTheCamera)
{
    setCamera(dmat3Multiply(rotationX(0.3), rotationY(-0.5)), 0);
    const dvec3 facing = rotateByViewMatrix(dvec3(0, 0, 1));
    const int32_t id = addToScene(newTool());
    const struct {
        const char* name;
        std::array<GLfloat, 3> stored;
        dvec3 expected;
    } cases[] = {
        {"zero", {0, 0, 0}, facing},
        {"NaN in x", {NAN_COMPONENT, 0, 1}, facing},
        {"all NaN", {NAN_COMPONENT, NAN_COMPONENT, NAN_COMPONENT}, facing},
        {"infinite", {0, INFINITE_COMPONENT, 0}, facing},
        {"a long normal", {0, 2, 0}, rotateByViewMatrix(dvec3(0, 1, 0))},
    };
    for (const auto& c : cases) {
        GBufferPixel pixel;
        pixel.ids = {id, 0, 0, 0};
        pixel.normal = {c.stored[0], c.stored[1], c.stored[2], storedFlags(FLAGS_NON_EMPTY)};
        writeLayerPixel(*view->Layers, MOUSE, pixel);
        const ViewPick p = pick(PickObject);
        EXPECT_EQ(p.kind, PickObject) << c.name;
        expectNear(p.normal, c.expected, 1e-7, c.name);
        EXPECT_TRUE(isFinite(p.position)) << c.name;
    }
}

// A curve drawn a pixel wide is hit from below eight pixels (squared distance 58 is the case
// nearest 64 on the pixel grid), while the scene shows curves or the bounding boxes.
TEST_F(GLViewPickTest, ACurveWithinReachTakesThePickAndTheSnapFlagMovesThePixel)
{
    const int32_t id = addToScene(newTool());
    const struct {
        const char* name;
        ivec2 curveOffset;
        bool curvesShown, snapFlag;
        bool hit;
        ivec2 screen;
    } cases[] = {
        {"squared distance 58, snapped", {7, 3}, true, true, true, {MOUSE.x + 7, MOUSE.y + 3}},
        {"squared distance 58, snap flag off", {7, 3}, true, false, true, MOUSE},
        {"squared distance 64", {8, 0}, true, true, false, MOUSE},
        {"squared distance 58, curves not shown", {7, 3}, false, true, false, MOUSE},
    };
    for (const auto& c : cases) {
        Rendering::instance().ShowOBB = c.curvesShown;
        view->snapToCurves = c.snapFlag;
        writeLayer(*view->Layers, 0, 0, PICK_VIEW_WIDTH, PICK_VIEW_HEIGHT, emptyPixel());
        GBufferPixel curve;
        curve.ids = {id, 0, 0, 0};
        curve.normal[3] = storedFlags(CURVE_FLAGS);
        curve.depth = 0.3f;
        const ivec2 at(MOUSE.x + c.curveOffset.x, MOUSE.y + c.curveOffset.y);
        writeLayerPixel(*view->Layers, at, curve);

        const ViewPick p = pick(PickObject);
        EXPECT_EQ(p.hit, c.hit) << c.name;
        EXPECT_EQ(p.kind, c.hit ? PickObject : PickBackground) << c.name;
        EXPECT_EQ(p.screenX, c.screen.x) << c.name;
        EXPECT_EQ(p.screenY, c.screen.y) << c.name;
        if (c.hit) {
            EXPECT_NEAR(p.depth, 0.3f, 1e-6f) << c.name << ": read at the curve pixel";
            expectNear(p.position, view->unproject(c.screen.x, c.screen.y, p.depth), 1e-9, c.name);
        }
    }
}

// Sculpt and paint actions (codes up to 80) never act on rigid bodies or SDF objects; a blocked
// pick stays blocked for the rest of the interaction, whatever is asked of it.
TEST_F(GLViewPickTest, SculptingARigidBodyOrAnSDFObjectIsBlockedForTheWholeInteraction)
{
    const struct {
        const char* name;
        int32_t type, action;
        int32_t kind;
    } cases[] = {
        {"rigid body, sculpt", Tool::TypeRigidBody, ActionMove, PickBlocked},
        {"SDF object, last sculpt code", Tool::TypeSDFTool, LAST_ELEMENT_ACTION, PickBlocked},
        {"rigid body, object action", Tool::TypeRigidBody, ActionObjectMove, PickObject},
        {"plain tool, sculpt", Tool::TypeSimple, ActionMove, PickObject},
    };
    for (const auto& c : cases) {
        const int32_t id = addToScene(new TypedTool(c.type, Shared<Element>()));
        GBufferPixel pixel;
        pixel.ids = {id, 1, 2, 3};
        writeLayerPixel(*view->Layers, MOUSE, pixel);
        action.current = c.action;
        const ViewPick p = pick(PickObject);
        EXPECT_EQ(p.kind, c.kind) << c.name;
        if (c.kind != PickBlocked)
            continue;
        EXPECT_EQ(p.tool, nullptr) << c.name << ": nothing of the object is kept";
        EXPECT_EQ(p.objectItemsElement, (std::array<int32_t, 4>{})) << c.name;
        for (int32_t kind : {int32_t(PickObject), int32_t(PickFreeDrag), int32_t(PickNormalPlane)}) {
            const ViewPick again = pick(kind, &p);
            EXPECT_EQ(again.kind, PickBlocked) << c.name << ", asked for " << kind;
            EXPECT_EQ(again.position, p.position) << c.name;
            EXPECT_EQ(again.offset, p.offset) << c.name;
            EXPECT_EQ(again.radius, p.radius) << c.name;
            EXPECT_FALSE(again.hit) << c.name;
        }
    }
}

// A pick whose previous pick grabbed a handle drags by it, whatever kind is asked for: the handle's
// axis becomes the normal and its action the current one; codes never drawn drag freely.
TEST_F(GLViewPickTest, AGrabbedHandleSetsItsActionAndDrag)
{
    // Turned so that no axis points along the view.
    setCamera(rotationFromAngles(0.5, 0.6, 0.0), 0);
    const dvec3 hoverNormal = normalizedVec3d(dvec3(1, 2, 3));
    const dvec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    constexpr int32_t UNCHANGED = ActionObjectRotate;
    const struct {
        int32_t code;
        int32_t action, kind;
        dvec3 normal;
    } cases[] = {
        {1, ActionObjectMove, PickRotation, X},
        {2, ActionObjectMove, PickRotation, Y},
        {3, ActionObjectMove, PickRotation, Z},
        {4, ActionObjectMove, PickNormalPlane, X},
        {5, ActionObjectMove, PickNormalPlane, Y},
        {6, ActionObjectMove, PickNormalPlane, Z},
        {7, 111, PickNormalPlane, X},
        {8, 111, PickNormalPlane, Y},
        {9, 111, PickNormalPlane, Z},
        {10, ActionObjectScale, PickFreeDrag, hoverNormal},
        {11, ActionObjectMirror, PickRotation, X},
        {12, ActionObjectMirror, PickRotation, Y},
        {13, ActionObjectMirror, PickRotation, Z},
        {14, ActionScaleX, PickRotation, hoverNormal},
        {15, ActionScaleY, PickRotation, hoverNormal},
        {16, ActionScaleZ, PickRotation, hoverNormal},
        {-1, UNCHANGED, PickFreeDrag, hoverNormal},
        {17, UNCHANGED, PickFreeDrag, hoverNormal},
        {255, UNCHANGED, PickFreeDrag, hoverNormal},
        {0x10000, UNCHANGED, PickFreeDrag, hoverNormal},
    };
    for (const auto& c : cases) {
        const std::string what = "handle " + std::to_string(c.code);
        ViewPick previous = pickAt(MOUSE.x, MOUSE.y, hoverNormal);
        previous.handle = c.code;
        view->mouseX = MOUSE.x + 10;
        view->mouseY = MOUSE.y + 5;
        action.current = UNCHANGED;
        const ViewPick p = pick(PickObject, &previous);
        EXPECT_EQ(action.current, c.action) << what;
        EXPECT_EQ(p.kind, c.kind) << what;
        EXPECT_EQ(p.handle, c.code) << what;
        expectNear(p.normal, c.normal, 1e-12, what);
        EXPECT_TRUE(isFinite(p.position) && isFinite(p.offset)) << what;
        if (c.action == ActionObjectMirror) {
            EXPECT_EQ(p.position, dvec3()) << what << ": the mirror plane runs through the origin";
            EXPECT_EQ(p.offset, c.normal) << what;
        }
    }
}

TEST_F(GLViewPickTest, GridSnappingMovesAFreeDragInWholeGridSteps)
{
    const ViewPick previous = pickAt(20, 20, dvec3(0, 0, 1));
    view->mouseX = 43;
    view->mouseY = 11;
    const struct {
        const char* name;
        bool snap;
        float step;
        dvec2 expected;
    } cases[] = {
        {"no snapping", false, 16.0f, {43, 11}},
        {"steps of 16", true, 16.0f, {36, 4}},
        {"steps of 10", true, 10.0f, {40, 10}},
    };
    for (const auto& c : cases) {
        view->snapToGrid = c.snap;
        view->gridStep = c.step;
        const ViewPick p = pick(PickFreeDrag, &previous);
        EXPECT_EQ(p.kind, PickFreeDrag) << c.name;
        const dvec3 at = view->project(p.position);
        EXPECT_NEAR(at.x, c.expected.x, 1e-6) << c.name;
        EXPECT_NEAR(at.y, c.expected.y, 1e-6) << c.name;
        EXPECT_NEAR(at.z, view->project(previous.position).z, 1e-6) << c.name << ": at the previous depth";
        expectNear(p.offset, p.position - previous.position, 1e-12, c.name);
    }
}

// The plane of an axis-plane drag holds the axis and its perpendicular on the screen; an axis
// within about 18 degrees of the view (|z| above 0.95 in camera space) leaves only the free drag.
TEST_F(GLViewPickTest, AnAxisPlaneDragPutsThePointUnderTheMouseUnlessTheAxisFacesTheView)
{
    const struct {
        const char* name;
        int32_t mode;
        double axisZ;
        int32_t kind;
    } cases[] = {
        {"orthographic, |z| 0.94", 0, 0.94, PickAxisPlane},  {"orthographic, |z| 0.96", 0, 0.96, PickFreeDrag},
        {"orthographic, |z| -0.96", 0, -0.96, PickFreeDrag}, {"perspective, |z| 0.5", 1, 0.5, PickAxisPlane},
        {"perspective, |z| 0.96", 1, 0.96, PickFreeDrag},
    };
    for (const auto& c : cases) {
        setCamera(dmat3(), c.mode);
        view->dragAxis = dvec3();
        const dvec3 axis(std::sqrt(1 - c.axisZ * c.axisZ), 0, c.axisZ);
        const ViewPick previous = pickAt(MOUSE.x, MOUSE.y, axis);
        view->mouseX = MOUSE.x + 9;
        view->mouseY = MOUSE.y + 6;
        const ViewPick p = pick(PickAxisPlane, &previous);
        EXPECT_EQ(p.kind, c.kind) << c.name;
        const dvec3 at = view->project(p.position);
        EXPECT_NEAR(at.x, MOUSE.x + 9, 1e-6) << c.name;
        EXPECT_NEAR(at.y, MOUSE.y + 6, 1e-6) << c.name;
        if (c.kind != PickAxisPlane)
            continue;
        EXPECT_NEAR(dot(view->dragAxis, axis), 0.0, 1e-12) << c.name << ": the plane's second direction";
        EXPECT_NEAR(dot(p.offset, cross(axis, view->dragAxis)), 0.0, 1e-9) << c.name << ": in the plane";
        expectNear(view->manipulationFrame.axis(2), axis, 1e-12, c.name);
    }
}

TEST_F(GLViewPickTest, ANormalPlaneDragPutsThePointUnderTheMouseOnThePlane)
{
    const struct {
        const char* name;
        int32_t mode;
        dvec3 normal;
    } cases[] = {
        {"orthographic, facing the camera", 0, normalizedVec3d(dvec3(0.3, -0.2, 1))},
        {"orthographic, facing away", 0, normalizedVec3d(dvec3(0.3, -0.2, -1))},
        {"perspective, facing the camera", 1, normalizedVec3d(dvec3(0.3, -0.2, 1))},
        // A square handle's axis may point away from the camera; its drag still follows the mouse.
        {"perspective, facing away", 1, normalizedVec3d(dvec3(0.3, -0.2, -1))},
    };
    for (const auto& c : cases) {
        setCamera(dmat3(), c.mode);
        const ViewPick previous = pickAt(MOUSE.x, MOUSE.y, c.normal);
        view->mouseX = MOUSE.x - 12;
        view->mouseY = MOUSE.y + 7;
        const ViewPick p = pick(PickNormalPlane, &previous);
        EXPECT_EQ(p.kind, PickNormalPlane) << c.name;
        const dvec3 at = view->project(p.position);
        EXPECT_NEAR(at.x, MOUSE.x - 12, 1e-6) << c.name;
        EXPECT_NEAR(at.y, MOUSE.y + 7, 1e-6) << c.name;
        EXPECT_NEAR(dot(p.offset, c.normal), 0.0, 1e-9) << c.name;
        EXPECT_GT(length(p.offset), 0.0) << c.name;
    }
}

// Seen edge-on, a plane gives the mouse no point: the dragged point stays where it was, and no
// NaN or infinity reaches the transform.
TEST_F(GLViewPickTest, AnEdgeOnPlaneInTheOrthographicViewLeavesThePointInPlace)
{
    ViewPick previous = pickAt(MOUSE.x, MOUSE.y, dvec3(1, 0, 0));
    previous.offset = dvec3(0.5, 0, 0);
    view->mouseX = MOUSE.x + 9;
    view->mouseY = MOUSE.y + 6;

    const ViewPick normalPlane = pick(PickNormalPlane, &previous);
    EXPECT_EQ(normalPlane.kind, PickNormalPlane);
    EXPECT_EQ(normalPlane.position, previous.position);
    EXPECT_EQ(normalPlane.offset, dvec3());
    EXPECT_TRUE(isFinite(normalPlane.frame.axis(0)) && isFinite(normalPlane.frame.axis(2)));

    // A drag axis kept from an earlier frame along the view makes the axis plane edge-on.
    view->dragAxis = dvec3(0, 0, 1);
    const ViewPick axisPlane = pick(PickAxisPlane, &previous);
    EXPECT_EQ(axisPlane.kind, PickObject) << "the record as it was";
    EXPECT_EQ(axisPlane.position, previous.position);
    EXPECT_EQ(axisPlane.offset, previous.offset);
}

// The angle is the mouse movement across the axis's screen direction, 200 pixels a radian;
// movement along it beyond a pixel slides the point with the mouse.
TEST_F(GLViewPickTest, ARotationTurnsOneRadianPer200PixelsAcrossTheAxis)
{
    const ViewPick previous = pickAt(30, 20, dvec3(1, 0, 0));
    const struct {
        const char* name;
        ivec2 mouse;
        double angle;
        double slid;
    } cases[] = {
        {"200 pixels up", {30, 220}, 1.0, 0.0},
        {"100 pixels down", {30, -80}, -0.5, 0.0},
        {"a pixel along, 200 up", {31, 220}, 1.0, 0.0},
        {"50 pixels along, 100 up", {80, 120}, 0.5, 50.0},
    };
    for (const auto& c : cases) {
        view->mouseX = c.mouse.x;
        view->mouseY = c.mouse.y;
        const ViewPick p = pick(PickRotation, &previous);
        EXPECT_EQ(p.kind, PickRotation) << c.name;
        const dvec3 at = view->project(p.position);
        EXPECT_NEAR(at.x, 30 + c.slid, 1e-6) << c.name;
        EXPECT_NEAR(at.y, 20, 1e-6) << c.name;
        if (c.slid == 0.0) {
            // Without an offset the drag frame is the identity: the frame is the turn alone.
            const dmat3 turn = rotationFromAngles(c.angle, 0, 0);
            for (int k = 0; k < 3; ++k)
                expectNear(p.frame.axis(k), turn.axis(k), 1e-12, std::string(c.name) + ", row " + std::to_string(k));
        }
    }
}

// A continued sculpt pick reads the pick layer, which the stroke's first pick filled from the
// G-buffer, so that the stroke keeps the surface it started on; object actions read the G-buffer.
TEST_F(GLViewPickTest, AContinuedSculptPickReadsTheSurfaceTheStrokeStartedOn)
{
    const int32_t id = addToScene(newTool());
    GBufferPixel surface;
    surface.ids = {id, 0, 0, 0};
    surface.depth = 0.25f;
    writeLayerPixel(*view->Layers, MOUSE, surface);
    action.current = ActionMove;
    const ViewPick first = pick(PickObject);
    ASSERT_EQ(first.kind, PickObject);
    EXPECT_EQ(view->copyPickLayer, 0) << "copied once";

    // The stroke raised the surface.
    surface.depth = 0.2f;
    writeLayerPixel(*view->Layers, MOUSE, surface);
    view->mouseX = MOUSE.x;
    const ViewPick continued = pick(PickObject, &first);
    EXPECT_TRUE(continued.hit);
    EXPECT_EQ(continued.depth, first.depth);
    expectNear(continued.offset, dvec3(), 1e-12, "same pixel, same surface");

    action.current = ActionObjectMove;
    const ViewPick object = pick(PickObject, &first);
    EXPECT_NEAR(object.depth, 0.2f, 1e-6f);
    expectNear(object.offset, object.position - first.position, 1e-12, "from the first pick");
}

// Handles and pivots are read from the hint overlay, which holds their ids and depth over the
// scene's, when its handles are pickable. Elsewhere the overlay holds the scene's own ids, and the
// scene's layers give the components under them.
TEST_F(GLViewPickTest, AHandleOfTheHintOverlayIsPickedAtItsDepth)
{
    const int32_t id = addToScene(newTool());
    GBufferPixel surface;
    surface.ids = {id, 0, 0, 0};
    surface.component = {4, 5, 6, 0};
    surface.depth = 0.4f;
    writeLayerPixel(*view->Layers, MOUSE, surface);
    const struct {
        const char* name;
        bool pickable;
        int32_t overlayFlag;
        int32_t handle;
        float depth;
        std::array<int32_t, 3> component;
    } cases[] = {
        {"handles pickable", true, HANDLE_ID, 5, 0.2f, {0, 0, 0}},
        {"handles not pickable", false, HANDLE_ID, 0, 0.4f, {4, 5, 6}},
        {"the scene under no handle", true, 0, 0, 0.4f, {4, 5, 6}},
    };
    for (const auto& c : cases) {
        writeHintOverlay(*view->HintsOverlayLayer, MOUSE.x, MOUSE.y, 1, 1, {c.overlayFlag | id, 0, 0, 5}, 0.2f);
        view->hintsPickable = c.pickable;
        const ViewPick p = pick(PickObject);
        EXPECT_EQ(p.kind, PickObject) << c.name;
        EXPECT_EQ(p.objectItemsElement[0], id) << c.name;
        EXPECT_EQ(p.handle, c.handle) << c.name;
        EXPECT_NEAR(p.depth, c.depth, 1e-6f) << c.name;
        EXPECT_EQ(p.componentPatchFace, c.component) << c.name;
    }
}

// Holding P during a tool action's interaction snaps the point to the pivot of the object under
// the mouse; while it stays held the snapped point stays frozen.
TEST_F(GLViewPickTest, HoldingTheKeyPSnapsToThePivotAndFreezesThePoint)
{
    Tool* tool = newTool();
    tool->pivot = transform(dmat3(), dvec3(0.1, -0.2, 0.3));
    const int32_t id = addToScene(tool);
    GBufferPixel surface;
    surface.ids = {id, 0, 0, 0};
    writeLayerPixel(*view->Layers, MOUSE, surface);
    action.current = ActionInsert;
    view->interacting = 2;
    keyboardState.keys['P'] = {0, 1};

    const ViewPick snapped = pick(PickFreeDrag, nullptr);
    EXPECT_EQ(snapped.kind, PickObject) << "the press asks for an object pick";
    expectNear(snapped.position, dvec3(0.1, -0.2, 0.3), 1e-12, "the pivot");
    EXPECT_EQ(view->pivotSnapState, 2);

    keyboardState.keys['P'] = {1, 1};
    view->mouseX = MOUSE.x + 5;
    const ViewPick frozen = pick(PickFreeDrag, &snapped);
    EXPECT_EQ(frozen.position, snapped.position);
    EXPECT_EQ(frozen.kind, PickObject);

    keyboardState.keys['P'] = {1, 0};
    const ViewPick released = pick(PickNormalPlane, &snapped);
    EXPECT_EQ(view->pivotSnapState, 0);
    EXPECT_EQ(released.kind, PickNormalPlane);
}

// The hover pick by the current action: idle object actions pick the object under the pointer,
// running drags continue the current pick (rotations and scales freely, others by the drawn
// points' projection), sculpt actions leave it to the component pick. No hover during a touch, with
// the pointer away or while a drawn stroke waits for its object.
TEST_F(GLViewPickTest, TheHoverPickFollowsTheCurrentAction)
{
    const PointerState savedPointer = pointerState;
    pointerState.current = vec2(float(MOUSE.x), float(PICK_VIEW_HEIGHT - 1 - MOUSE.y));
    const int32_t id = addToScene(newTool(elementOfKind(ElementKindMesh)));
    GBufferPixel pixel;
    pixel.ids = {id, 0, 0, 0};
    writeLayerPixel(*view->Layers, MOUSE, pixel);
    const auto hover = [this](int32_t code, uint8_t interacting) {
        action.current = code;
        view->interacting = interacting;
        view->currentPick.kind = PickNone;
        EXPECT_FALSE(view->updateHover()) << code;
        return view->currentPick.kind;
    };

    EXPECT_EQ(hover(ActionInsert, 0), PickObject);
    EXPECT_EQ(view->currentPick.objectItemsElement[0], id);
    touchState.touchActive = 1;
    EXPECT_EQ(hover(ActionInsert, 0), PickNone) << "during a touch";
    touchState.touchActive = 0;
    view->focusLost = 1;
    EXPECT_EQ(hover(ActionInsert, 0), PickNone) << "without focus";
    view->focusLost = 0;
    view->gesture.beginStroke(ViewPick());
    EXPECT_EQ(hover(ActionDraw, 0), PickNone) << "a drawn stroke waits";
    view->gesture.clear(false, true);

    view->drawProjection = PickNormalPlane;
    for (const auto& [code, kind] :
         {std::pair{ActionObjectScale, PickFreeDrag}, std::pair{ActionObjectMove, PickNormalPlane}}) {
        hover(ActionInsert, 0);
        action.current = code;
        view->interacting = 2;
        view->updateHover();
        EXPECT_EQ(view->currentPick.kind, kind) << code;
    }
    view->componentHover = 1;
    hover(ActionStretch, 0);
    EXPECT_EQ(view->componentHover, 0);
    pointerState = savedPointer;
}

} // namespace
} // namespace tav::test
