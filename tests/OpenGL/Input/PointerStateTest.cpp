// The pointer sample: what moves to the previous one, when a sample counts as a change, the copy
// from another state and the settled pointer.

#include "OpenGL/Input/PointerState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tav {
namespace {

TEST(PointerStateTest, AnUpdateShiftsTheSampleAndTellsWhetherAnythingChanged)
{
    PointerState state;
    EXPECT_TRUE(state.update(10, 20, 1, 0, 0));
    EXPECT_EQ(state.previous, vec2(0, 0));
    EXPECT_EQ(state.current, vec2(10, 20));
    EXPECT_EQ(state.delta, vec2(10, 20));
    EXPECT_EQ(state.buttons, (std::array<uint8_t, 6>{0, 1, 0, 0, 0, 0}));

    // The same position and buttons: no change.
    EXPECT_FALSE(state.update(10, 20, 1, 0, 0));
    EXPECT_EQ(state.delta, vec2(0, 0));
    EXPECT_EQ(state.buttons, (std::array<uint8_t, 6>{1, 1, 0, 0, 0, 0}));

    // A button alone, the position alone, and the wheel each count.
    EXPECT_TRUE(state.update(10, 20, 1, 0, 1));
    EXPECT_EQ(state.buttons, (std::array<uint8_t, 6>{1, 1, 0, 0, 0, 1}));
    EXPECT_TRUE(state.update(11, 20, 1, 0, 1));
    EXPECT_EQ(state.delta, vec2(1, 0));
    EXPECT_FALSE(state.update(11, 20, 1, 0, 1));
    state.wheel = -1.0f;
    EXPECT_TRUE(state.update(11, 20, 1, 0, 1));
    state.wheel = NAN;
    EXPECT_TRUE(state.update(11, 20, 1, 0, 1));
}

// The frame's copy takes the raw sample, its wheel too; a wheel set alone reports the same change
// as an update would.
TEST(PointerStateTest, TheFrameCopyTakesTheRawSampleWithItsWheel)
{
    PointerState raw;
    raw.update(5, 6, 0, 1, 0);
    raw.wheel = 120.0f;
    PointerState frame;
    frame.update(5, 6, 0, 0, 0);
    EXPECT_TRUE(frame.updateFrom(raw)) << "the wheel and the middle button";
    EXPECT_EQ(frame.current, vec2(5, 6));
    EXPECT_EQ(frame.delta, vec2(0, 0));
    EXPECT_EQ(frame.buttons, (std::array<uint8_t, 6>{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(frame.wheel, 120.0f);

    raw.wheel = 0.0f;
    EXPECT_FALSE(frame.updateFrom(raw)) << "the same sample, the button still held, no wheel";
    EXPECT_EQ(frame.wheel, 0.0f);
    raw.update(5, 6, 0, 0, 0);
    EXPECT_TRUE(frame.updateFrom(raw)) << "the release";
    EXPECT_FALSE(frame.updateFrom(raw));
    EXPECT_TRUE(frame.setWheel(-1.0f));
    EXPECT_FALSE(frame.setWheel(0.0f));
    EXPECT_TRUE(frame.setWheel(NAN));
}

// Settling leaves no motion and no button: the next sample at the same place with the buttons up
// is no change, so a release made while settled never reaches the view.
TEST(PointerStateTest, ASettledPointerHasNoMotionAndNoButton)
{
    PointerState state;
    state.update(10, 10, 1, 0, 0);
    state.update(30, 40, 1, 0, 1);
    state.settle();
    EXPECT_EQ(state.previous, vec2(30, 40));
    EXPECT_EQ(state.current, vec2(30, 40));
    EXPECT_EQ(state.delta, vec2(0, 0));
    EXPECT_EQ(state.buttons, (std::array<uint8_t, 6>{}));
    EXPECT_FALSE(state.changed());
    EXPECT_FALSE(state.update(30, 40, 0, 0, 0));
}

TEST(PointerStateTest, ChangesAndPressesAreReadFromThePairsOfASample)
{
    struct Case {
        const char* name;
        vec2 previous, current;
        std::array<uint8_t, 6> buttons; // previous 0, current 0, previous 1, ...
        float wheel;
        bool changed, pressed, pressOrRelease;
    };
    const Case cases[] = {
        {"nothing", vec2(3, 4), vec2(3, 4), {1, 1, 0, 0, 0, 0}, 0.0f, false, false, false},
        {"moved in x", vec2(3, 4), vec2(2, 4), {}, 0.0f, true, false, false},
        {"moved in y", vec2(3, 4), vec2(3, 5), {}, 0.0f, true, false, false},
        {"the wheel", vec2(3, 4), vec2(3, 4), {}, -120.0f, true, false, false},
        {"a NaN wheel", vec2(3, 4), vec2(3, 4), {}, NAN, true, false, false},
        {"the right button pressed", vec2(3, 4), vec2(3, 4), {0, 0, 0, 0, 0, 1}, 0.0f, true, true, true},
        {"the middle button pressed while the left is held",
         vec2(),
         vec2(),
         {1, 1, 0, 1, 0, 0},
         0.0f,
         true,
         true,
         true},
        {"released", vec2(), vec2(), {1, 0, 0, 0, 0, 0}, 0.0f, true, false, true},
        {"dragged with the left held", vec2(1, 1), vec2(5, 1), {1, 1, 0, 0, 0, 0}, 0.0f, true, false, false},
        {"one released, another pressed", vec2(), vec2(), {1, 0, 0, 1, 0, 0}, 0.0f, true, true, true},
    };
    for (const Case& c : cases) {
        PointerState pointer;
        pointer.previous = c.previous;
        pointer.current = c.current;
        pointer.buttons = c.buttons;
        pointer.wheel = c.wheel;
        EXPECT_EQ(pointerChanged(pointer), c.changed) << c.name;
        EXPECT_EQ(pointerButtonPressed(pointer), c.pressed) << c.name;
        EXPECT_EQ(buttonWentDownOrUp(pointer), c.pressOrRelease) << c.name;
    }
}

} // namespace
} // namespace tav
