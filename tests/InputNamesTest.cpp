// The input name tables: the gamepad inputs by id (stored in scene files, so every position is
// fixed), the keys the keys overlay names by Qt key code, and the names by character code.

#include "InputNames.h"

#include <qnamespace.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Ids below 23 are checked both in the table and through gamepadInputName; from 23 up only the
// function is asked, and it must answer "None".
TEST(InputNamesTest, GamepadInputsAreNamedByTheirId)
{
    // This has to be an ASSERT: with a shorter table the loop below would index past its end.
    ASSERT_EQ(std::size(gamepadInputNames), 23u);
    struct Case {
        int id;
        const char* name;
    };
    const Case cases[] = {
        {0, "None"},      {1, "Gamepad LeftX"}, {6, "Gamepad TriggerR2"},
        {7, "Gamepad A"}, {17, "Gamepad Up"},   {22, "Gamepad Guide"},
        {23, "None"},     {200, "None"},        {255, "None"},
    };
    for (const Case& c : cases) {
        if (c.id < 23)
            EXPECT_STREQ(gamepadInputNames[c.id], c.name) << c.id;
        // The cast keeps the low eight bits, so case ids must stay within 0 to 255; 256 would be
        // looked up as 0.
        EXPECT_STREQ(gamepadInputName(uint8_t(c.id)), c.name) << c.id;
    }
}

TEST(InputNamesTest, KeysHaveNamesByQtKeyCode)
{
    // The cases below are only a sample, so the count is what notices an entry added or dropped
    // elsewhere.
    EXPECT_EQ(keyCodeNames().size(), 67u);
    struct Case {
        int key;
        const char* name; // null: no entry
    };
    const Case cases[] = {
        {Qt::Key_0, "0"},
        {Qt::Key_9, "9"},
        {Qt::Key_A, "A"},
        {Qt::Key_Z, "Z"},
        {Qt::Key_F1, "F1"},
        {Qt::Key_F12, "F12"},
        {Qt::Key_Return, "ENTER"},
        {Qt::Key_Enter, "ENTER"},
        {Qt::Key_Escape, "ESCAPE"},
        {Qt::Key_Space, "SPACE"},
        {Qt::Key_Backspace, "BKSPACE"},
        {Qt::Key_PageDown, "PGDOWN"},
        {Qt::Key_QuoteLeft, "`"},
        {Qt::Key_BraceRight, "}"},
        {Qt::Key_F13, nullptr},
        {Qt::Key_Left, nullptr},
        {Qt::Key_Insert, nullptr},
        {Qt::Key_Minus, nullptr},
        {Qt::Key_Shift, nullptr},
        {Qt::Key_Control, nullptr},
        {Qt::Key_unknown, nullptr},
        {0x61, nullptr}, // a lower-case letter's character code is no Qt key
        {0, nullptr},
    };
    for (const Case& c : cases) {
        // A key without an entry must give a null pointer, not an empty string.
        if (c.name)
            EXPECT_STREQ(keyCodeName(c.key), c.name) << std::hex << c.key;
        else
            EXPECT_EQ(keyCodeName(c.key), nullptr) << std::hex << c.key;
    }
}

// Unlike keyCodeName, this table marks a code without a name by an empty string; a null entry
// would fail EXPECT_STREQ.
TEST(InputNamesTest, CharacterCodesNameThemselvesOrTheirControlKey)
{
    ASSERT_EQ(keyNamesByCode.size(), 128u);
    struct Case {
        int code;
        const char* name;
    };
    // Code 27 is "ESC" here, while the Qt key table says "ESCAPE".
    const Case cases[] = {
        {0, ""},       {7, ""},   {8, "BKSPACE"}, {9, "TAB"}, {10, ""},  {13, "ENTER"}, {27, "ESC"},  {31, ""},
        {32, "SPACE"}, {33, "!"}, {48, "0"},      {65, "A"},  {97, "a"}, {126, "~"},    {127, "DEL"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(keyNamesByCode[size_t(c.code)], c.name) << c.code;
    // The range leaves out 32 and 127, which have the names "SPACE" and "DEL"; code 65, for one,
    // must give "A".
    for (int code = 33; code < 127; ++code)
        EXPECT_EQ(std::string(keyNamesByCode[size_t(code)]), std::string(1, char(code))) << code;
}

} // namespace
