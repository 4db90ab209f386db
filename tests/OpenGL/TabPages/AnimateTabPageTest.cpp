// The Animate page on a headless GUI, pressed with the pointer: which rows are grey and which have
// their timing fields, a click on a key that moves the camera in that frame, a delete that waits
// for the frame's end, the time field's default, and a stored transition outside the combo's items.

#include "OpenGL/TabPages/AnimateTabPage.h"

#include "Animation/Animation.h"
#include "Communicate.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Gui/UIBusActions.h"
#include "OpenGL/TabPages/TabPagesFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {
namespace {

constexpr ImU32 LATER_KEY_TEXT = 0xFF808080u;

class AnimateTabPageTest : public TabPagesTest {
protected:
    void SetUp() override
    {
        TabPagesTest::SetUp();
        Animation& animation = Animation::instance();
        saved.keep(animation.keys);
        saved.keep(animation.current);
        saved.keep(animation.looping);
        showOnly(UI::instance().AnimateTab);
    }

    // Keys whose camera stands at x = i and that last 0.5 s each.
    static void makeKeys(int count, int32_t current, bool looping)
    {
        Animation& animation = Animation::instance();
        animation.keys.clear();
        for (int i = 0; i < count; ++i) {
            AnimationKey key;
            key.duration = 0.5;
            key.camera.position = dvec3(double(i), 0, 0);
            animation.keys.push_back(key);
        }
        animation.current = current;
        animation.looping = looping;
    }
    // Whether the key's button label was drawn in the grey of later keys.
    static bool greyRow(int i)
    {
        const ControlRect rect = controlRects.at("Keyframe " + std::to_string(i));
        return drewColourIn(LATER_KEY_TEXT, rect.min, rect.max);
    }

    std::deque<AnimationKey> savedKeys;
    int32_t savedCurrent = -1;
    bool savedLooping = false;
};

TEST_F(AnimateTabPageTest, RowsAfterTheCurrentKeyAreGreyAndTheLastLeadsOnOnlyWhenLooping)
{
    struct Case {
        int keys;
        int32_t current;
        bool looping;
        std::vector<bool> grey, timing;
    };
    const std::vector<Case> cases = {
        {4, 1, false, {false, false, true, true}, {true, true, true, false}},
        {4, 1, true, {false, false, true, true}, {true, true, true, true}},
        {3, -1, false, {true, true, true}, {true, true, false}},
        {1, 0, false, {false}, {false}},
        {1, 0, true, {false}, {true}},
    };
    for (const Case& c : cases) {
        makeKeys(c.keys, c.current, c.looping);
        recordedFrame();
        for (int i = 0; i < c.keys; ++i) {
            SCOPED_TRACE(std::to_string(c.keys) + " keys, current " + std::to_string(c.current) + ", looping "
                         + std::to_string(c.looping) + ", key " + std::to_string(i));
            ASSERT_TRUE(controlDrawn("Keyframe " + std::to_string(i)));
            EXPECT_TRUE(controlDrawn("x##DeleteKeyframe" + std::to_string(i)));
            EXPECT_EQ(greyRow(i), c.grey[size_t(i)]);
            EXPECT_EQ(controlDrawn("##Time" + std::to_string(i)), c.timing[size_t(i)]);
        }
        EXPECT_FALSE(controlDrawn("Keyframe " + std::to_string(c.keys)));
    }
    makeKeys(0, -1, true);
    recordedFrame();
    EXPECT_TRUE(controlRects.empty()) << "no keys, an empty page";
}

TEST_F(AnimateTabPageTest, AClickedKeyBecomesCurrentAndMovesTheCameraInTheFrameOfTheClick)
{
    makeKeys(4, 0, false);
    Animation::instance().timeInKey = 0.3;
    clickControl("Keyframe 2");
    EXPECT_EQ(Animation::instance().current, 2);
    EXPECT_EQ(Animation::instance().timeInKey, 0.0);
    EXPECT_EQ(view.camera.position.x, 2.0);
}

TEST_F(AnimateTabPageTest, ADeleteIsQueuedForAfterTheFrameWhoseRowsStillShowTheKey)
{
    makeKeys(4, 3, false);
    clickControl("x##DeleteKeyframe1");
    EXPECT_EQ(Animation::instance().keys.size(), 4u);
    EXPECT_TRUE(controlDrawn("Keyframe 3")) << "the frame of the click drew every key";
    ASSERT_EQ(uiActionQueue.size(), 1u);
    EXPECT_EQ(uiActionQueue.front(), &uiActionKeyframeDelete);
    QSignalSpy deletes(&Communicate::instance(), &Communicate::KeyframeDelete);
    uiActionQueue.front()();
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_EQ(deletes.first().at(0).toInt(), 1);
}

TEST_F(AnimateTabPageTest, ARightClickOnAKeysTimeRestoresOneSecondAndTheOtherKeysKeepTheirs)
{
    makeKeys(3, 0, false);
    recordedFrame();
    rightClickAt(controlCentre("##Time1"));
    EXPECT_EQ(Animation::instance().keys[1].duration, 1.0);
    EXPECT_EQ(Animation::instance().keys[0].duration, 0.5);
}

// A transition read from a file may be any number: its combo shows no item and keeps it.
TEST_F(AnimateTabPageTest, ATransitionOutsideItsItemsPreviewsNothingAndIsKept)
{
    makeKeys(3, 2, false);
    Animation::instance().keys[0].transition = 3;
    Animation::instance().keys[1].transition = -1;
    const std::string text = pageText();
    for (const char* item : {"Cut", "Linear", "Cubic"})
        EXPECT_EQ(text.find(item), std::string::npos) << item;
    EXPECT_EQ(Animation::instance().keys[0].transition, 3);
    EXPECT_EQ(Animation::instance().keys[1].transition, -1);
}

} // namespace
} // namespace tav::test
