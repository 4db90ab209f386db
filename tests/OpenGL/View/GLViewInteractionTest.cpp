// The view's per-frame key step without a context: the held digits choose variants only while the
// GUI leaves the keys to the view, a Ctrl variant is marked until the interaction ends, Escape
// cancels by the sculpt code (some strokes run on), leaves Pick and ends object drags, and Ctrl+Z
// takes back drawn points one by one.

#include "OpenGL/View/GLView.h"

#include "KeyboardState.h"
#include "OpenGL/Input/PointerState.h"
#include "Scene/Base/Action.h"
#include "Scene/SceneFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace tav::test {
namespace {

// Counts what the cancel asks of it.
class InvalidatedElement : public KindElement {
public:
    InvalidatedElement() : KindElement(ElementKindMesh) {}
    void invalidate() override { ++invalidations; }
    int invalidations = 0;
};

class GLViewInteractionTest : public SceneTest {
protected:
    void TearDown() override
    {
        keyboardState.clear();
        pointerState = savedPointer;
        ActStruct& actions = ActStruct::instance();
        actions.setAction(savedSelected);
        actions.current = savedCurrent;
        SceneTest::TearDown();
    }

    void select(int32_t code) { ActStruct::instance().setAction(code); }
    int32_t current() const { return ActStruct::instance().current; }
    void hold(int32_t key, bool down = true) { keyboardState.keys[size_t(key)].current = down; }
    void setFirstButton(bool down) { pointerState.buttons[0] = pointerState.buttons[1] = down; }

    // A drawing in progress with a stroke of `strokePoints` picks after `loosePicks` clicked ones.
    void draw(size_t loosePicks, size_t strokePoints)
    {
        select(ActionDraw);
        view.gesture.clear(false, true);
        view.gesture.picks.resize(loosePicks);
        if (strokePoints) {
            view.gesture.beginStroke(ViewPick());
            view.gesture.strokes.back().picks.resize(strokePoints);
        }
        view.interacting = 2;
        setFirstButton(false);
    }

    GLView view;

private:
    PointerState savedPointer = pointerState;
    int32_t savedSelected = ActStruct::instance().selected;
    int32_t savedCurrent = ActStruct::instance().current;
};

TEST_F(GLViewInteractionTest, DigitsChooseVariantsOnlyWhileTheGuiLeavesTheKeys)
{
    select(ActionPose);
    hold('2');
    view.processKeyState();
    EXPECT_EQ(current(), ActionObjectRotate);
    keyboardState.guiTextInput = true;
    view.processKeyState();
    EXPECT_EQ(current(), ActionPose) << "the digit goes to the GUI's text";
    select(ActionObjectMove);
    hold(KeyShift);
    view.processKeyState();
    EXPECT_EQ(current(), ActionDuplicate) << "Shift is not the GUI's";
}

TEST_F(GLViewInteractionTest, ACtrlVariantHoldsWhileCtrlIsDownAndIsMarkedUntilTheInteractionEnds)
{
    select(ActionPose);
    hold(KeyControl);
    view.processKeyState();
    EXPECT_EQ(current(), ActionCopyPose);
    EXPECT_TRUE(view.ctrlVariantChosen);
    hold(KeyControl, false);
    view.processKeyState();
    EXPECT_EQ(current(), ActionPose);
    view.resetInteraction();
    EXPECT_FALSE(view.ctrlVariantChosen);
    EXPECT_TRUE(view.interactionEnded);
    view.consumeInteractionEnd();
    EXPECT_FALSE(view.interactionEnded);
}

// Escape during a sculpt stroke: 40 runs on, 41 drops what the element computed, 10 is taken off
// the history (nothing was pushed here); the action idles while the button is still down.
TEST_F(GLViewInteractionTest, EscapeCancelsAStrokeByItsCode)
{
    struct Case {
        int32_t code;
        bool runsOn;
        int invalidations;
    };
    for (const Case& c : {Case{40, true, 0}, Case{43, true, 0}, Case{41, false, 1}, Case{66, false, 1},
                          Case{10, false, 0}, Case{49, false, 0}}) {
        auto* element = new InvalidatedElement();
        Tool* tool = newTool(Shared<Element>(element));
        root->addChild(tool);
        view.currentObject = tool;
        select(c.code);
        view.interacting = 2;
        setFirstButton(true);
        keyboardState.escapePressed = true;
        const int32_t steps = History::instance().count();
        view.processKeyState();
        EXPECT_EQ(view.interacting != 0, c.runsOn) << c.code;
        EXPECT_EQ(element->invalidations, c.invalidations) << c.code;
        EXPECT_EQ(current(), c.runsOn ? c.code : ActionIdle) << c.code;
        EXPECT_EQ(History::instance().count(), steps) << c.code;
        view.currentObject = nullptr;
    }
}

TEST_F(GLViewInteractionTest, EscapeLeavesPickAndEndsAnObjectDrag)
{
    select(ActionObjectRotate);
    select(ActionPick);
    keyboardState.escapePressed = true;
    view.processKeyState();
    EXPECT_EQ(ActStruct::instance().selected, ActionObjectRotate);

    view.interacting = 2;
    view.gesture.beginStroke(ViewPick());
    setFirstButton(true);
    view.processKeyState();
    EXPECT_EQ(view.interacting, 0);
    EXPECT_TRUE(view.gesture.hasNoStrokes());
    EXPECT_TRUE(view.interactionEnded);
}

// Ctrl+Z while drawing takes back the last point of the last stroke, then the clicked picks;
// with one point left the drawing ends.
TEST_F(GLViewInteractionTest, CtrlZTakesBackDrawnPointsOneByOne)
{
    draw(1, 2);
    keyboardState.strokeUndoPressed = true;
    view.processKeyState();
    ASSERT_EQ(view.gesture.strokes.size(), 1u);
    EXPECT_EQ(view.gesture.strokes.back().picks.size(), 1u);
    view.processKeyState();
    EXPECT_TRUE(view.gesture.hasNoStrokes()) << "an emptied stroke goes";
    EXPECT_EQ(view.interacting, 2) << "the clicked picks plus one";
    view.processKeyState();
    EXPECT_EQ(view.interacting, 0) << "one point left: the drawing ends";

    draw(3, 0);
    keyboardState.strokeUndoPressed = true;
    view.processKeyState();
    EXPECT_EQ(view.gesture.picks.size(), 2u);
    EXPECT_EQ(view.interacting, 2);
    setFirstButton(true);
    view.processKeyState();
    EXPECT_EQ(view.gesture.picks.size(), 2u) << "not while the button is down";
}

} // namespace
} // namespace tav::test
