// The frame's grabbable hints on the real context, read back from HintsOverlayLayer: the transform
// handles of a hovered cube with its ids, the handle flag and their numbers, their constant size on
// screen and their alpha, the scene's depth and ids everywhere else, a pick that grabs a handle,
// a spline's control points, the pivot markers, and the frames that leave the overlay alone.

#include "OpenGL/Device/ObjectIdFlags.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/View/FrameFixtures.h"
#include "OpenGL/View/GBufferWriter.h"
#include "Scene/Elements/Curve/Spline.h"
#include "Scene/Tools/SDFTool/SDFTool.h"
#include "Support/TextureReadback.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace tav::test {
namespace {

using Ids = std::array<int32_t, 4>;

std::vector<std::array<uint8_t, 4>> readBytes(Texture2D& texture)
{
    std::vector<std::array<uint8_t, 4>> texels(size_t(texture.width()) * size_t(texture.height()));
    texture.enable();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    texture.disable();
    return texels;
}

class GLViewHandlesTest : public ViewFrameTest {
protected:
    void SetUp() override
    {
        ViewFrameTest::SetUp();
        // The pointer stays out of the frames: the hover keeps the pick the test sets.
        view->focusLost = 1;
        view->resolutionScale = 0.1f; // a handle unit of one pixel: all handles fit the small view
    }
    void TearDown() override
    {
        view->resolutionScale = 1.0f;
        view->hintsPickable = 0;
        rendering.ShowPivots = savedPivots;
        rendering.ShowHandles = true;
        ViewFrameTest::TearDown();
    }

    // A cube in the framed scene, hovered with a transform action; answers its instance id.
    int32_t hoveredCube()
    {
        Tool* cube = addCube(false);
        frameScene();
        view->camera.orientation = rotationFromAngles(0.5, 0.3, 0.0);
        renderFrame(*view);
        const int32_t id = Scene::instance().toolIndex(cube);
        view->currentPick.tool = cube;
        view->currentPick.objectItemsElement = {id, 0, 0, 0};
        ActStruct::instance().current = ActStruct::instance().selected = ActionObjectMove;
        return id;
    }

    std::vector<Ids> overlayIds() { return readIds(*view->HintsOverlayLayer->texture[2]); }

    // The pixels of each handle number among the overlay's handle pixels of the tool id.
    std::map<int32_t, std::vector<size_t>> handlePixels(int32_t id)
    {
        std::map<int32_t, std::vector<size_t>> pixels;
        const std::vector<Ids> ids = overlayIds();
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i][0] == (id | HANDLE_ID))
                pixels[ids[i][3]].push_back(i);
        return pixels;
    }

    // A fresh object pick with the hints pickable, the pointer on the middle one of the pixels.
    ViewPick pickAtMiddleOf(const std::vector<size_t>& pixels)
    {
        const size_t at = pixels[pixels.size() / 2];
        view->mouseX = int32_t(at % VIEW_WIDTH);
        view->mouseY = int32_t(at / VIEW_WIDTH);
        view->hintsPickable = 1;
        ViewPick grabbed;
        view->pick(grabbed, PickObject, nullptr);
        return grabbed;
    }

    bool savedPivots = rendering.ShowPivots;
};

TEST_F(GLViewHandlesTest, HandlePixelsCarryTheObjectsIdsAndOthersTheScenes)
{
    const int32_t id = hoveredCube();
    renderFrame(*view);
    const auto handles = handlePixels(id);
    std::set<int32_t> numbers;
    for (const auto& [number, pixels] : handles)
        numbers.insert(number);
    EXPECT_EQ(numbers, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}))
        << "the rotation rings draw with the arc mesh";

    const std::vector<Ids> overlay = overlayIds();
    const std::vector<Ids> scene = readIds(*view->Layers->ObjectItemsElement);
    const std::vector<float> overlayDepth = readDepths(*view->HintsOverlayLayer->texture[0]);
    const std::vector<float> sceneDepth = readDepths(*view->Layers->depthTexture());
    size_t cubePixels = 0;
    for (size_t i = 0; i < overlay.size(); ++i) {
        if (overlay[i][0] & HANDLE_ID)
            continue;
        ASSERT_EQ(overlay[i], scene[i]) << "pixel " << i;
        ASSERT_EQ(overlayDepth[i], sceneDepth[i]) << "pixel " << i;
        cubePixels += (scene[i][0] & REAL_ID) == id;
    }
    EXPECT_GT(cubePixels, 0u) << "the cube shows between the handles";
}

TEST_F(GLViewHandlesTest, HandlesKeepTheirSizeOnScreenWhileZooming)
{
    // Zoomed in so far that the cube fills the view, its inside lies beyond the depth range the
    // scene's surfaces fix; a quarter of the framed zoom keeps the pivot in view at both zooms.
    const int32_t id = hoveredCube();
    view->camera.scale = 0.25;
    renderFrame(*view);
    const auto near = handlePixels(id);
    view->camera.scale *= 4.0;
    renderFrame(*view);
    const auto far = handlePixels(id);
    for (int32_t number : {1, 3}) {
        ASSERT_GT(near.at(number).size(), 0u);
        EXPECT_NEAR(double(far.at(number).size()), double(near.at(number).size()), 2.0) << "handle " << number;
    }
}

TEST_F(GLViewHandlesTest, TheGrabbedHandleIsOpaqueAndTheOthersFade)
{
    view->resolutionScale = 0.3f; // handles wide enough to have pixels inside their contours
    const int32_t id = hoveredCube();
    // The alpha inside the handle, away from the contours along its outline.
    const auto alphaOf = [&](int32_t number) {
        renderFrame(*view);
        const std::vector<Ids> ids = overlayIds();
        const std::vector<std::array<uint8_t, 4>> colours = readBytes(*view->HintsOverlayLayer->texture[1]);
        const Ids handle = {id | HANDLE_ID, 0, 0, number};
        for (int y = 1; y + 1 < VIEW_HEIGHT; ++y)
            for (int x = 1; x + 1 < VIEW_WIDTH; ++x) {
                const size_t i = size_t(y * VIEW_WIDTH + x);
                if (ids[i] == handle && ids[i - 1] == handle && ids[i + 1] == handle && ids[i - VIEW_WIDTH] == handle
                    && ids[i + VIEW_WIDTH] == handle)
                    return int(colours[i][3]);
            }
        return -1;
    };
    ActStruct& actions = ActStruct::instance();
    EXPECT_EQ(alphaOf(1), 0xAA) << "idle";
    view->interacting = 1;
    view->currentPick.handle = 2;
    EXPECT_EQ(alphaOf(2), 0xFF) << "grabbed";
    EXPECT_EQ(alphaOf(1), 0x33) << "another handle during the drag";
    actions.current = ActionNavigate;
    EXPECT_EQ(alphaOf(1), 0xAA) << "navigating";
    actions.current = ActionObjectMove;
    view->interacting = 0;
    view->currentPick.handle = 0;
    view->transformPick.handle = 6;
    EXPECT_EQ(alphaOf(6), 0xFF) << "the handle of the transformed object";
    EXPECT_EQ(alphaOf(1), 0xAA);
}

TEST_F(GLViewHandlesTest, APickOverHandleTwoStartsAMoveAlongItsAxis)
{
    const int32_t id = hoveredCube();
    renderFrame(*view);
    const std::vector<size_t> pixels = handlePixels(id).at(2);
    ASSERT_FALSE(pixels.empty());
    const ViewPick grabbed = pickAtMiddleOf(pixels);
    EXPECT_EQ(grabbed.handle, 2);
    EXPECT_EQ(grabbed.objectItemsElement[0], id);
    ViewPick dragged;
    view->pick(dragged, PickObject, &grabbed);
    EXPECT_EQ(ActStruct::instance().current, ActionObjectMove);
    EXPECT_EQ(dragged.kind, PickRotation);
}

// A hovered object with control points shows a disc at each, carrying the point's code where the
// pick reads handles, so that a press there grabs that point: a spline's control points, and a
// Bezier SDF primitive's four curve points, numbered (k + 1) << 8.
TEST_F(GLViewHandlesTest, ControlPointsArePickedByTheirCodes)
{
    struct Case {
        const char* what;
        std::vector<vec3> points; // in the tool's frame
        int32_t codeStep;         // point k has the code (k + 1) times the step
        std::function<Tool*(const std::vector<vec3>&)> make;
    };
    const Case cases[] = {
        {"a spline",
         {vec3(-0.6f, 0, 0), vec3(0, 0.5f, 0), vec3(0.6f, 0, 0)},
         BaseSpline::CONTROL_POINT_CODE_STEP,
         [](const std::vector<vec3>& points) {
             auto* spline = new Spline();
             spline->setPoints(points, {}, false);
             return new Tool(Shared<Element>(spline), mat34(), mat34(), Material());
         }},
        {"a Bezier SDF primitive",
         {vec3(-0.6f, 0, 0), vec3(-0.2f, 0.3f, 0), vec3(0.2f, 0.3f, 0), vec3(0.6f, 0, 0)},
         1 << 8,
         [](const std::vector<vec3>& points) {
             SDFPrimitive primitive;
             primitive.shape = SDFPrimitive::BEZIER_SHAPE;
             primitive.dims = vec3(1, 1, 1);
             for (size_t k = 0; k < points.size(); ++k)
                 primitive.bezier[k] = vec4(points[k].x, points[k].y, points[k].z, 0.2f);
             return new SDFTool(primitive, translationTransform(dvec3(0.1, 0, 0)), mat34(), Material());
         }},
    };
    view->resolutionScale = 0.3f;
    rendering.ShowHandles = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene::instance().clearScene(false);
        Tool* tool = Scene::instance().root->addChild(c.make(c.points));
        frameScene();
        renderFrame(*view);
        const int32_t id = Scene::instance().toolIndex(tool);
        view->currentPick.tool = tool;
        view->currentPick.objectItemsElement = {id, 0, 0, 0};
        ActStruct::instance().current = ActStruct::instance().selected = ActionObjectMove;
        renderFrame(*view);
        const auto handles = handlePixels(id);
        ASSERT_EQ(handles.size(), c.points.size());
        for (size_t k = 0; k < c.points.size(); ++k) {
            const int32_t code = int32_t(k + 1) * c.codeStep;
            ASSERT_TRUE(handles.count(code)) << code;
            const std::vector<size_t>& disc = handles.at(code);
            double x = 0.0, y = 0.0;
            for (size_t i : disc) {
                x += double(i % VIEW_WIDTH) + 0.5;
                y += double(i / VIEW_WIDTH) + 0.5;
            }
            const dvec3 at = view->project(tool->worldMatrix().translation() + dvec3(c.points[k]));
            EXPECT_NEAR(x / double(disc.size()), at.x, 1.0) << code;
            EXPECT_NEAR(y / double(disc.size()), at.y, 1.0) << code;
        }
        const ViewPick grabbed = pickAtMiddleOf(handles.at(2 * c.codeStep));
        EXPECT_EQ(grabbed.handle, 2 * c.codeStep);
        EXPECT_EQ(grabbed.objectItemsElement[0], id);
        view->hintsPickable = 0;
        view->currentPick.reset();
    }
}

TEST_F(GLViewHandlesTest, ShowPivotsMarksEveryInstanceWithItsId)
{
    view->resolutionScale = 1.0f;
    Tool* first = addCube(false);
    Tool* second = addCube(false);
    second->transform.setTranslation(dvec3(1.2, 0.0, 0.0));
    frameScene();
    renderFrame(*view);
    rendering.ShowPivots = true;
    ActStruct::instance().current = ActionObjectMove;
    renderFrame(*view);
    const std::vector<Ids> overlay = overlayIds();
    for (Tool* tool : {first, second}) {
        const int32_t id = Scene::instance().toolIndex(tool);
        const dvec3 at = view->project(tool->worldMatrix().translation());
        size_t disc = 0;
        double x = 0.0, y = 0.0;
        for (size_t i = 0; i < overlay.size(); ++i)
            if (overlay[i][0] == (id | PIVOT_ID)) {
                ++disc;
                x += double(i % VIEW_WIDTH) + 0.5;
                y += double(i / VIEW_WIDTH) + 0.5;
            }
        EXPECT_NEAR(double(disc), 3.14159 * 36.0, 40.0) << "a disc of six pixels";
        EXPECT_NEAR(x / double(disc), at.x, 1.0) << "about the pivot of instance " << id;
        EXPECT_NEAR(y / double(disc), at.y, 1.0) << "about the pivot of instance " << id;
    }
}

TEST_F(GLViewHandlesTest, AccumulatingFramesAndBrushActionsLeaveTheOverlay)
{
    hoveredCube();
    const Ids marker = {77, 1, 2, 3};
    for (int32_t code : {int32_t(ActionObjectMove), int32_t(ActionAdd), int32_t(LAST_ELEMENT_ACTION)}) {
        writeHintOverlay(*view->HintsOverlayLayer, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, marker, 0.25f);
        view->accumulate = code == ActionObjectMove;
        ActStruct::instance().current = code;
        renderFrame(*view);
        view->accumulate = 0;
        const std::vector<Ids> overlay = overlayIds();
        EXPECT_EQ(overlay[VIEW_WIDTH * 3 + 3], marker) << code;
    }
}

} // namespace
} // namespace tav::test
