// The view losing and gaining the keyboard focus: the pointer settles with no button, no key and
// no modifier variant stays, and a drawn stroke that builds an object outlives the loss.

#include "OpenGL/View/GLView.h"

#include "KeyboardState.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "Scene/Base/Action.h"
#include "Scene/SceneFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

// A settings-only view in a stroke with Shift and Ctrl held, a Ctrl variant in force and the
// first button down; the program-wide state is put back afterwards.
class GLViewFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pointerState = PointerState();
        pointerState.update(20, 30, 1, 0, 0);
        pointerState.update(25, 30, 1, 0, 0);
        keyboardState.keys[KeyShift] = {1, 1};
        keyboardState.keys[KeyControl] = {0, 1};
        keyboardState.escapePressed = true;
        ActStruct::instance().current = ActionObjectCopyMove;
        view.interacting = 2;
        view.redraw = 0;
    }
    void TearDown() override
    {
        pointerState = savedPointer;
        keyboardState.clear();
        ActStruct::instance().current = savedAction;
        drawTool = nullptr;
    }

    void expectNoKeyAndIdle()
    {
        EXPECT_FALSE(keyboardState.held(KeyShift));
        EXPECT_EQ(keyboardState.keys[KeyControl].previous, 0);
        EXPECT_FALSE(keyboardState.held(KeyControl));
        EXPECT_FALSE(keyboardState.escapePressed);
        EXPECT_EQ(ActStruct::instance().current, ActionIdle);
    }

    GLView view;
    const PointerState savedPointer = pointerState;
    const int32_t savedAction = ActStruct::instance().current;
};

TEST_F(GLViewFocusTest, LosingTheFocusSettlesThePointerEndsTheStrokeAndDropsTheKeys)
{
    view.focusOut();
    EXPECT_EQ(pointerState.previous, vec2(25, 30));
    EXPECT_EQ(pointerState.current, vec2(25, 30));
    EXPECT_EQ(pointerState.delta, vec2(0, 0));
    EXPECT_EQ(pointerState.buttons, (std::array<uint8_t, 6>{}));
    EXPECT_EQ(view.interacting, 0);
    expectNoKeyAndIdle();
    EXPECT_EQ(view.focusLost, 1);
    EXPECT_EQ(view.redraw, 1);
    EXPECT_FALSE(view.isMouseInside());
    EXPECT_FALSE(pointerState.update(25, 30, 0, 0, 0)) << "the release made away from the view is no change";
}

TEST_F(GLViewFocusTest, ADrawnStrokeThatBuildsAnObjectOutlivesTheFocusLoss)
{
    const std::unique_ptr<Tool> tool(newTool());
    drawTool = tool.get();
    view.focusOut();
    EXPECT_EQ(view.interacting, 2);
    EXPECT_EQ(pointerState.buttons, (std::array<uint8_t, 6>{}));
    expectNoKeyAndIdle();
    EXPECT_EQ(view.focusLost, 1);
}

TEST_F(GLViewFocusTest, GainingTheFocusDropsTheKeysAndLeavesThePointerElsewhereUntilPlaced)
{
    view.focusLost = 1;
    view.focusIn();
    expectNoKeyAndIdle();
    EXPECT_EQ(view.focusLost, 0);
    EXPECT_EQ(view.pointerElsewhere, 1);
    EXPECT_EQ(view.redraw, 1);
    EXPECT_EQ(view.interacting, 2) << "gaining the focus ends nothing";
    EXPECT_EQ(pointerState.buttons[1], 1) << "nor touches the pointer";
}

} // namespace
} // namespace tav::test
