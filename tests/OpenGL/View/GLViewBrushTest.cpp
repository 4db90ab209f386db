// The view's brush settings: the size stays within its bounds whatever it is given, the force of the
// current action within 0 .. 1, and a pending brush change hands the strokes to the picked tool
// once.

#include "OpenGL/Input/Gesture.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/View/GuiState.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/BrushProperties.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"
#include "Support/ElementDoubles.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace tav::test {
namespace {

constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

class GLViewBrushTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        brushSize = savedSize;
        ActStruct::instance().current = savedAction;
        Scene::instance().pickedTool = savedPicked;
        menuOpen = false;
    }

    GLView view;

private:
    float savedSize = brushSize;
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
        view.redraw = 0;
        view.setBrushSize(c.given);
        EXPECT_EQ(brushSize, c.kept);
        EXPECT_EQ(view.lastBrushSize, c.kept);
        EXPECT_TRUE(view.redraw);
    }
}

TEST_F(GLViewBrushTest, TheForceOfTheCurrentActionStaysWithinZeroAndOne)
{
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
    auto* element = new StrokeRecordingElement;
    std::unique_ptr<Tool> tool(new Tool(Shared<Element>(element), mat34(), mat34(), Material()));
    Scene::instance().pickedTool = tool.get();
    Sculptor sculptor;
    view.strokeState.push_back(&sculptor);

    view.applyPendingStroke();
    EXPECT_EQ(int(element->strokeCalls.size()), 0) << "nothing was pending";
    view.brushStrokePending = 1;
    view.applyPendingStroke();
    view.applyPendingStroke();
    EXPECT_EQ(int(element->strokeCalls.size()), 1);
    EXPECT_FALSE(view.brushStrokePending);

    view.brushStrokePending = 1;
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

    Scene::instance().pickedTool = nullptr;
    view.brushStrokePending = 1;
    view.applyPendingStroke();
    EXPECT_FALSE(view.brushStrokePending) << "without a picked tool the request is dropped";
    view.strokeState.clear();
}

} // namespace
} // namespace tav::test
