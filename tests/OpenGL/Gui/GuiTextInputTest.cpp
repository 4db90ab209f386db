// Typed characters reach a text field only while it is being edited, a frame after they were
// typed; those typed while nothing had the keys are dropped. A code editor drawn in the frame has
// the keys when no other item is active.

#include "OpenGL/Gui/GuiTextInput.h"

#include "GuiFrameFixture.h"

#include <cstring>

namespace tav::test {
namespace {

class GuiTextInputTest : public GuiFrameTest {
protected:
    // One GUI frame as the in-view GUI runs it: the characters typed since the last frame are
    // handed over first, under the answer of the frame before, which is then taken anew.
    void typedFrame(const QString& typed)
    {
        feedTypedText(typed, keysToGui);
        frame([&] { ImGui::InputText("##field", field, sizeof field); });
        keysToGui = guiTextInputActive(false);
    }

    char field[32] = "";
    bool keysToGui = false;
};

TEST_F(GuiTextInputTest, ACharacterTypedWithNoActiveFieldNeverArrivesOneTypedWhileEditingArrivesTheNextFrame)
{
    pointer = ImVec2(20, 8);
    typedFrame("a");
    EXPECT_FALSE(keysToGui);
    down = true;
    typedFrame("");
    down = false;
    typedFrame("");
    ASSERT_TRUE(keysToGui) << "the field was clicked into";
    EXPECT_STREQ(field, "") << "the character typed before is gone";

    typedFrame("bc");
    EXPECT_STREQ(field, "bc");
    EXPECT_TRUE(keysToGui);
}

TEST_F(GuiTextInputTest, ACodeEditorDrawnInTheFrameHasTheKeysWhileNothingElseIsActive)
{
    frame([] {});
    EXPECT_FALSE(guiTextInputActive(false));
    EXPECT_TRUE(guiTextInputActive(true));
    // A button held down is active without being a text field: the editor does not get the keys.
    pointer = ImVec2(20, 8);
    down = true;
    frame([] { ImGui::Button("held", ImVec2(100, 20)); });
    frame([] { ImGui::Button("held", ImVec2(100, 20)); });
    EXPECT_NE(ImGui::GetActiveID(), 0u);
    EXPECT_FALSE(guiTextInputActive(true));
    down = false;
}

} // namespace
} // namespace tav::test
