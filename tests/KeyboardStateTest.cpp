// The whole-keyboard poll over the platform's key states, which follow the application's key and
// mouse-button events, and the Qt-key to virtual-key table the in-view GUI shares.

#include "KeyboardState.h"
#include "PlatformKeyboard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tav::test {
namespace {

class KeyboardStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        releasePlatformKeys();
        keyboard.poll();
    }
    void TearDown() override { releasePlatformKeys(); }

    KeyboardState keyboard;
};

TEST_F(KeyboardStateTest, APollReportsKeysGoingDownAndUp)
{
    EXPECT_EQ(keyboard.poll(), 0) << "nothing touched";
    setPlatformKey(KeyShift, true);
    EXPECT_EQ(keyboard.poll(), KEY_WENT_DOWN);
    EXPECT_TRUE(keyboard.pressed(KeyShift));
    EXPECT_EQ(keyboard.poll(), 0) << "held across polls";
    EXPECT_TRUE(keyboard.held(KeyShift));
    EXPECT_FALSE(keyboard.pressed(KeyShift));
    setPlatformKey(KeyShift, false);
    setPlatformKey(KeyP, true);
    EXPECT_EQ(keyboard.poll(), KEY_WENT_DOWN | KEY_WENT_UP);
    EXPECT_TRUE(keyboard.released(KeyShift));
    EXPECT_TRUE(keyboard.pressed(KeyP));
    for (size_t key = 0; key < keyboard.keys.size(); ++key)
        if (key != KeyP && key != KeyShift)
            EXPECT_EQ(keyboard.keys[key].current, 0) << key;
}

// Three polls over the platform's state bytes: only a byte of 16 or more is a held key, so a lock's
// toggle bit alone reads as up. Between the polls one key goes down while another goes up.
TEST_F(KeyboardStateTest, StateBytesOfSixteenOrMoreAreHeldKeys)
{
    struct Poll {
        uint8_t stateA, stateB;
        KeyPair a, b;
        uint8_t result;
    };
    struct Case {
        uint8_t down;
        std::vector<Poll> polls;
    };
    const int32_t keyA = 0x41, keyB = 0x42;
    for (const uint8_t down : {uint8_t(0x10), uint8_t(0x80), uint8_t(0x81), uint8_t(0xFF)}) {
        SCOPED_TRACE(int(down));
        const std::vector<Poll> polls = {
            {down, 0x01, {0, 1}, {0, 0}, KEY_WENT_DOWN},
            {down, 0x01, {1, 1}, {0, 0}, 0},
            {0x01, down, {1, 0}, {0, 1}, KEY_WENT_DOWN | KEY_WENT_UP},
            {0x00, down, {0, 0}, {1, 1}, 0},
            {0x0F, 0x00, {0, 0}, {1, 0}, KEY_WENT_UP},
            {0x0F, 0x00, {0, 0}, {0, 0}, 0},
        };
        for (size_t i = 0; i < polls.size(); ++i) {
            const Poll& p = polls[i];
            setPlatformKeyState(keyA, p.stateA);
            setPlatformKeyState(keyB, p.stateB);
            EXPECT_EQ(keyboard.poll(), p.result) << "poll " << i;
            EXPECT_EQ(keyboard.rawState[keyA], p.stateA) << "poll " << i;
            EXPECT_EQ(keyboard.keys[keyA].previous, p.a.previous) << "poll " << i;
            EXPECT_EQ(keyboard.keys[keyA].current, p.a.current) << "poll " << i;
            EXPECT_EQ(keyboard.keys[keyB].previous, p.b.previous) << "poll " << i;
            EXPECT_EQ(keyboard.keys[keyB].current, p.b.current) << "poll " << i;
        }
    }
}

// The mouse buttons are keys of the platform's table; their presses set the poll's bits too.
TEST_F(KeyboardStateTest, MouseButtonsCountAsKeys)
{
    for (const int32_t button : {0x01, 0x02, 0x04, 0x05, 0x06}) {
        setPlatformKey(button, true);
        EXPECT_EQ(keyboard.poll(), KEY_WENT_DOWN) << button;
        setPlatformKey(button, false);
        EXPECT_EQ(keyboard.poll(), KEY_WENT_UP) << button;
    }
}

TEST_F(KeyboardStateTest, ClearingLeavesTheGuiTextFlagAndPutsEveryKeyUp)
{
    setPlatformKey(KeyControl, true);
    keyboard.poll();
    keyboard.guiTextInput = true;
    keyboard.escapePressed = keyboard.enterPressed = keyboard.tabPressed = keyboard.strokeUndoPressed = true;
    keyboard.clear();
    EXPECT_FALSE(keyboard.held(KeyControl));
    EXPECT_TRUE(keyboard.guiTextInput);
    EXPECT_FALSE(keyboard.escapePressed || keyboard.enterPressed || keyboard.tabPressed || keyboard.strokeUndoPressed);
    EXPECT_EQ(keyboard.poll(), KEY_WENT_DOWN) << "a key still held reads as newly pressed";
}

TEST(PlatformKeyboardTest, QtKeysBecomeVirtualKeyCodes)
{
    const std::vector<std::pair<int, int32_t>> cases = {
        {Qt::Key_A, 0x41},         {Qt::Key_Z, 0x5A},
        {Qt::Key_L, KeyL},         {Qt::Key_P, KeyP},
        {Qt::Key_0, 0x30},         {Qt::Key_5, 0x35},
        {Qt::Key_F1, 0x70},        {Qt::Key_F12, 0x7B},
        {Qt::Key_Shift, KeyShift}, {Qt::Key_Control, KeyControl},
        {Qt::Key_Alt, KeyAlt},     {Qt::Key_Escape, KeyEscape},
        {Qt::Key_Space, KeySpace}, {Qt::Key_Return, 0x0D},
        {Qt::Key_Enter, 0x0D},     {Qt::Key_Tab, 0x09},
        {Qt::Key_Left, 0x25},      {Qt::Key_Delete, 0x2E},
        {Qt::Key_unknown, 0},      {Qt::Key_Eacute, 0},
    };
    for (const auto& [qt, virtualKey] : cases)
        EXPECT_EQ(virtualKeyFromQt(qt), virtualKey) << std::hex << qt;
}

// The application's events reach the platform state whichever object they go to.
TEST_F(KeyboardStateTest, TheApplicationsKeyAndButtonEventsReachThePoll)
{
    followPlatformKeyboard(*QCoreApplication::instance());
    followPlatformKeyboard(*QCoreApplication::instance()); // a second call adds no second watcher
    QObject receiver;
    const auto send = [&receiver](QEvent&& e) { QCoreApplication::sendEvent(&receiver, &e); };

    send(QKeyEvent(QEvent::KeyPress, Qt::Key_L, Qt::NoModifier));
    EXPECT_EQ(keyboard.poll(), KEY_WENT_DOWN);
    EXPECT_TRUE(keyboard.held(KeyL));
    // A held key repeats as releases and presses; it stays down.
    send(QKeyEvent(QEvent::KeyRelease, Qt::Key_L, Qt::NoModifier, QString(), true));
    EXPECT_EQ(keyboard.poll(), 0);
    // The modifiers of an event put right a Shift whose release went elsewhere.
    setPlatformKey(KeyShift, true);
    send(QKeyEvent(QEvent::KeyRelease, Qt::Key_L, Qt::NoModifier));
    EXPECT_EQ(keyboard.poll(), KEY_WENT_UP);
    EXPECT_FALSE(keyboard.held(KeyL));
    EXPECT_FALSE(keyboard.held(KeyShift));

    send(QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), Qt::RightButton, Qt::RightButton, Qt::NoModifier));
    // As X11 reports it: the modifiers held before the press, which Qt completes with Control.
    send(QKeyEvent(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier));
    EXPECT_EQ(keyboard.poll(), KEY_WENT_DOWN);
    EXPECT_TRUE(keyboard.held(0x02)) << "the right button";
    EXPECT_TRUE(keyboard.held(KeyControl));
    send(QEvent(QEvent::ApplicationDeactivate));
    EXPECT_EQ(keyboard.poll(), KEY_WENT_UP);
    EXPECT_FALSE(keyboard.held(0x02) || keyboard.held(KeyControl));
}

} // namespace
} // namespace tav::test
