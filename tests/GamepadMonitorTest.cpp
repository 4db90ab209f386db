// The gamepad monitor: idle without a gamepad; given connected device ids, one log line (dropped
// while the quiet flag is set) and a QGamepad for the first id only, whose every input reaches the
// record. Input is emitted on the gamepad manager's own signals, from which a QGamepad of that
// device id makes its change signals; nothing else is faked.

#include "GamepadMonitor.h"

#include "Communicate.h"

#include <QGamepad>
#include <QGamepadManager>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Two different ids, so that each event can be attributed to its device. No such hardware has to
// be present, since the tests pass the ids to the monitor themselves.
constexpr int WATCHED_DEVICE = 3;
constexpr int OTHER_DEVICE = 5;

// Compares field by field and exactly, floats included. A field added to GamepadInput has to be
// added here too, or a change to it would go unnoticed.
bool sameRecord(const GamepadInput& a, const GamepadInput& b)
{
    return a.leftX == b.leftX && a.leftY == b.leftY && a.rightX == b.rightX && a.rightY == b.rightY && a.l2 == b.l2
        && a.r2 == b.r2 && a.previousButtons == b.previousButtons && a.currentButtons == b.currentButtons;
}

// The six values: the four stick axes arrive as axis events, the two triggers as button presses
// that carry their value.
struct AxisInput {
    QGamepadManager::GamepadAxis axis;
    // A pointer to member lets one loop send an event and then read the very field it should have
    // written.
    float GamepadInput::*field;
};
const AxisInput AXES[] = {
    {QGamepadManager::AxisLeftX, &GamepadInput::leftX},
    {QGamepadManager::AxisLeftY, &GamepadInput::leftY},
    {QGamepadManager::AxisRightX, &GamepadInput::rightX},
    {QGamepadManager::AxisRightY, &GamepadInput::rightY},
};
struct TriggerInput {
    QGamepadManager::GamepadButton button;
    float GamepadInput::*field;
};
const TriggerInput TRIGGERS[] = {
    {QGamepadManager::ButtonL2, &GamepadInput::l2},
    {QGamepadManager::ButtonR2, &GamepadInput::r2},
};
struct ButtonInput {
    QGamepadManager::GamepadButton button;
    // Position in both currentButtons and previousButtons.
    int bit;
};
// Sixteen buttons on bits 0 to 15 fill the 16-bit masks completely. L2 and R2 are absent because
// they are recorded as values in TRIGGERS.
const ButtonInput BUTTONS[] = {
    {QGamepadManager::ButtonA, 0},      {QGamepadManager::ButtonB, 1},      {QGamepadManager::ButtonX, 2},
    {QGamepadManager::ButtonY, 3},      {QGamepadManager::ButtonL1, 4},     {QGamepadManager::ButtonR1, 5},
    {QGamepadManager::ButtonSelect, 6}, {QGamepadManager::ButtonStart, 7},  {QGamepadManager::ButtonL3, 8},
    {QGamepadManager::ButtonR3, 9},     {QGamepadManager::ButtonUp, 10},    {QGamepadManager::ButtonDown, 11},
    {QGamepadManager::ButtonLeft, 12},  {QGamepadManager::ButtonRight, 13}, {QGamepadManager::ButtonCenter, 14},
    {QGamepadManager::ButtonGuide, 15},
};

// The monitor writes to the global gamepadInput, so the record is zeroed before and after each
// test.
class GamepadMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gamepadInput = GamepadInput();
        // The result is ignored on purpose: the call clears a quiet flag that an earlier test may
        // have left set, which would swallow the log line expected here.
        Communicate::instance().takeQuiet();
    }
    void TearDown() override { gamepadInput = GamepadInput(); }

    static QGamepadManager& manager() { return *QGamepadManager::instance(); }
    // The value matters for the triggers, which record it; for the other buttons a press is just a
    // set bit.
    static void press(int device, QGamepadManager::GamepadButton button, double value = 1.0)
    {
        emit manager().gamepadButtonPressEvent(device, button, value);
    }
    static void release(int device, QGamepadManager::GamepadButton button)
    {
        emit manager().gamepadButtonReleaseEvent(device, button);
    }
    static void moveAxis(int device, QGamepadManager::GamepadAxis axis, double value)
    {
        emit manager().gamepadAxisEvent(device, axis, value);
    }
    // Every input of a device moved or pressed once.
    static void touchEverything(int device)
    {
        for (const AxisInput& input : AXES)
            moveAxis(device, input.axis, 0.5);
        for (const TriggerInput& input : TRIGGERS)
            press(device, input.button, 0.5);
        for (const ButtonInput& input : BUTTONS)
            press(device, input.button);
    }

    // Constructed with the fixture and so connected before a test creates its monitor, whose log
    // line is emitted during construction.
    QSignalSpy logLines{&Communicate::instance(), &Communicate::LogInfo};
};

TEST_F(GamepadMonitorTest, WithoutAGamepadItStaysIdle)
{
    // Without a list of ids the monitor looks for connected gamepads itself, so a real one would
    // make it log and watch.
    if (!manager().connectedGamepads().isEmpty())
        GTEST_SKIP() << "this machine has a gamepad";
    {
        GamepadMonitor monitor(nullptr);
        EXPECT_TRUE(logLines.isEmpty());
        EXPECT_TRUE(monitor.findChildren<QGamepad*>().isEmpty());
        // Even with a full set of events on the manager the record has to stay zero, since no
        // QGamepad exists to pass them on.
        touchEverything(0);
        EXPECT_TRUE(sameRecord(gamepadInput, GamepadInput()));
    }
    EXPECT_TRUE(sameRecord(gamepadInput, GamepadInput()));
}

// The count has no singular form; the quiet flag drops the line only, and is cleared.
TEST_F(GamepadMonitorTest, ALogLineCountsTheGamepadsAndOnlyTheFirstIsWatched)
{
    struct Case {
        QList<int> devices;
        bool quiet;
        const char* line; // null: none
    };
    // Two ids show that the count covers both although one is watched. The quiet case expects no
    // line but still goes through the checks of the watched gamepad below.
    const Case cases[] = {
        {{WATCHED_DEVICE, OTHER_DEVICE}, false, "2 gamepads connected"},
        {{WATCHED_DEVICE}, false, "1 gamepads connected"},
        {{WATCHED_DEVICE}, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.devices.size());
        SCOPED_TRACE(c.quiet);
        // The spy and the record are shared by the cases, so both are emptied to let each case see
        // just its own line and value.
        logLines.clear();
        gamepadInput = GamepadInput();
        if (c.quiet)
            Communicate::instance().setQuiet();
        // Lives for one pass of the loop, so its QGamepad is gone before the next case makes
        // another for the same device.
        GamepadMonitor monitor(c.devices, nullptr);
        EXPECT_FALSE(Communicate::instance().takeQuiet());
        if (c.line) {
            ASSERT_EQ(logLines.size(), 1);
            EXPECT_EQ(logLines.first().at(0).toString(), c.line);
            EXPECT_EQ(logLines.first().at(1).toInt(), Communicate::Information);
        } else {
            EXPECT_TRUE(logLines.isEmpty());
        }
        // The QGamepad is found as a child of the monitor, which therefore owns it and deletes it
        // with itself.
        const QList<QGamepad*> gamepads = monitor.findChildren<QGamepad*>();
        ASSERT_EQ(gamepads.size(), 1);
        EXPECT_EQ(gamepads.first()->deviceId(), WATCHED_DEVICE);
        moveAxis(WATCHED_DEVICE, QGamepadManager::AxisLeftX, 0.5);
        EXPECT_EQ(gamepadInput.leftX, 0.5f) << "watched";
    }
}

TEST_F(GamepadMonitorTest, EachAxisAndTriggerWritesItsValue)
{
    GamepadMonitor monitor({WATCHED_DEVICE, OTHER_DEVICE}, nullptr);
    // 0.1 has no exact binary form, so its double and float differ; the expected value goes
    // through the same conversion to float as the record. -0.25 shows that the sign is kept.
    for (const double value : {0.5, -0.25, 0.1}) {
        SCOPED_TRACE(value);
        for (const AxisInput& input : AXES) {
            moveAxis(WATCHED_DEVICE, input.axis, value);
            EXPECT_EQ(gamepadInput.*input.field, float(value)) << input.axis;
        }
    }
    // A trigger's press stores its value, here 0.75, and its release stores 0. Neither may touch
    // the button masks.
    for (const TriggerInput& input : TRIGGERS) {
        SCOPED_TRACE(input.button);
        press(WATCHED_DEVICE, input.button, 0.75);
        EXPECT_EQ(gamepadInput.*input.field, 0.75f);
        EXPECT_EQ(gamepadInput.currentButtons, 0) << "a trigger is a value, not a button";
        EXPECT_EQ(gamepadInput.previousButtons, 0);
        release(WATCHED_DEVICE, input.button);
        EXPECT_EQ(gamepadInput.*input.field, 0.0f);
    }
}

// Each button moves its own two bits and no other.
TEST_F(GamepadMonitorTest, EachButtonMovesOnlyItsOwnBits)
{
    GamepadMonitor monitor({WATCHED_DEVICE}, nullptr);
    for (const ButtonInput& input : BUTTONS) {
        SCOPED_TRACE(input.bit);
        const uint16_t bit = uint16_t(1u << input.bit);
        // Taken before the press, so that the expected masks can be derived from it. For button B,
        // bit 1: the press adds 0x2 to currentButtons; the release removes it there and adds 0x2
        // to previousButtons, while the bits of the other buttons keep their state.
        const GamepadInput before = gamepadInput;
        press(WATCHED_DEVICE, input.button);
        EXPECT_EQ(gamepadInput.currentButtons, before.currentButtons | bit);
        EXPECT_EQ(gamepadInput.previousButtons, before.previousButtons & ~bit);
        release(WATCHED_DEVICE, input.button);
        EXPECT_EQ(gamepadInput.currentButtons, before.currentButtons);
        EXPECT_EQ(gamepadInput.previousButtons, before.previousButtons | bit);
    }
    // After each of the 16 buttons has been pressed and released once, every bit of
    // previousButtons is set.
    EXPECT_EQ(gamepadInput.previousButtons, 0xFFFF);

    // The loop above holds one button at a time. Here A (0x1) is still down when B (0x2) is
    // pressed, which must give 0x3; previousButtons stays 0 because neither has been released.
    gamepadInput = GamepadInput();
    press(WATCHED_DEVICE, QGamepadManager::ButtonA);
    press(WATCHED_DEVICE, QGamepadManager::ButtonB);
    EXPECT_EQ(gamepadInput.currentButtons, 0x3) << "B after A leaves A down";
    EXPECT_EQ(gamepadInput.previousButtons, 0x0);
}

TEST_F(GamepadMonitorTest, OtherDevicesAndAGoneMonitorChangeNothing)
{
    // Held by pointer so that the monitor can be destroyed in the middle of the test. The list's
    // type is spelled out because make_unique cannot deduce it from braces.
    auto monitor = std::make_unique<GamepadMonitor>(QList<int>{WATCHED_DEVICE, OTHER_DEVICE}, nullptr);
    touchEverything(OTHER_DEVICE);
    EXPECT_TRUE(sameRecord(gamepadInput, GamepadInput())) << "the second gamepad is ignored";

    touchEverything(WATCHED_DEVICE);
    // The copy holds non-zero values in every axis and trigger and all 16 buttons down, so a later
    // write or a reset to zero would show.
    const GamepadInput last = gamepadInput;
    EXPECT_EQ(last.currentButtons, 0xFFFF);
    monitor.reset();
    // Each of these events would alter the record if it were still heard: leftX would go from 0.5
    // to -1, bit 0 of currentButtons would clear and l2 would drop to 0.
    moveAxis(WATCHED_DEVICE, QGamepadManager::AxisLeftX, -1.0);
    release(WATCHED_DEVICE, QGamepadManager::ButtonA);
    release(WATCHED_DEVICE, QGamepadManager::ButtonL2);
    EXPECT_TRUE(sameRecord(gamepadInput, last)) << "the record keeps its last values";
}

} // namespace
