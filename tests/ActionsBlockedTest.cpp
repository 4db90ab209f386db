// The blocked state: a change lets go of every key and pointer button, so nothing held before a
// load or save goes on acting after it; a second block keeps the first title.

#include "ActionsBlocked.h"
#include "KeyboardState.h"
#include "OpenGL/Input/PointerState.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(ActionsBlockedTest, AChangeReleasesEveryKeyAndButtonAndASecondBlockKeepsItsTitle)
{
    for (bool block : {true, false}) {
        SCOPED_TRACE(block);
        keyboardState.keys[KeyShift] = {1, 1};
        keyboardState.keys['A'] = {0, 1};
        keyboardState.escapePressed = keyboardState.tabPressed = true;
        keyboardState.guiTextInput = true;
        pointerState.buttons = {1, 1, 0, 1, 0, 0};
        blockAllActions(block, block ? "Loading" : "");
        EXPECT_FALSE(keyboardState.held(KeyShift));
        EXPECT_FALSE(keyboardState.held('A'));
        EXPECT_FALSE(keyboardState.escapePressed || keyboardState.tabPressed);
        EXPECT_TRUE(keyboardState.guiTextInput) << "the GUI keeps the keys it has";
        EXPECT_EQ(pointerState.buttons, (std::array<uint8_t, 6>{}));
        EXPECT_EQ(actionsBlocked, block);
        if (block) {
            keyboardState.keys[KeyShift] = {1, 1};
            blockAllActions(true, "Saving");
            EXPECT_EQ(blockTitle, "Loading");
            EXPECT_TRUE(keyboardState.held(KeyShift)) << "no change, nothing let go";
        }
    }
    keyboardState.clear();
    keyboardState.guiTextInput = false;
}

} // namespace
} // namespace tav
