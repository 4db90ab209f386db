// The panels' collapsing sections on a headless GUI: a left click on a header opens or closes that
// section alone, a right click sets every section of its window to the opposite of the clicked
// one's state, and another window's sections keep theirs.

#include "OpenGL/Gui/CollapsingSection.h"

#include "OpenGL/Gui/GuiFrameFixture.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {
namespace {

class CollapsingSectionTest : public GuiFrameTest {
protected:
    // One frame of three sections under `windowKey`, the first open when first seen; answers which
    // are open and keeps their headers' rectangles.
    std::vector<bool> sections(ImGuiID windowKey)
    {
        std::vector<bool> open;
        headers.clear();
        frame([&] {
            beginCollapsingSections(windowKey);
            for (int i = 0; i < 3; ++i) {
                const bool isOpen = collapsingSection("Section " + std::to_string(i), "", i == 0, 0, nullptr, false);
                headers.emplace_back(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
                open.push_back(isOpen);
                if (isOpen)
                    ImGui::TextUnformatted("body");
            }
        });
        return open;
    }

    // Presses and releases a button on a header of the window's sections, then answers which are
    // open in the next frame.
    std::vector<bool> clickHeader(ImGuiID windowKey, int section, int mouseButton)
    {
        sections(windowKey);
        pointer = headers[size_t(section)].GetCenter();
        sections(windowKey);
        bool& held = mouseButton == 0 ? down : ImGui::GetIO().MouseDown[1];
        held = true;
        sections(windowKey);
        held = false;
        sections(windowKey);
        pointer = ImVec2(-1, -1);
        return sections(windowKey);
    }

    // The states are kept for the program's run: every test window is one never drawn before.
    static ImGuiID newWindowKey()
    {
        static int windows = 0;
        return ImHashStr(("CollapsingSectionTest " + std::to_string(windows++)).c_str());
    }

    const ImGuiID panel = newWindowKey();
    const ImGuiID otherPanel = newWindowKey();
    std::vector<ImRect> headers;
};

TEST_F(CollapsingSectionTest, ARightClickSetsEverySectionOfItsWindowToTheOppositeOfTheClickedOne)
{
    EXPECT_EQ(sections(panel), (std::vector<bool>{true, false, false})) << "as first seen";
    EXPECT_EQ(sections(otherPanel), (std::vector<bool>{true, false, false}));

    EXPECT_EQ(clickHeader(panel, 1, 1), (std::vector<bool>{true, true, true})) << "a closed one clicked opens all";
    EXPECT_EQ(clickHeader(panel, 2, 1), (std::vector<bool>{false, false, false})) << "an open one closes all";
    EXPECT_EQ(sections(otherPanel), (std::vector<bool>{true, false, false})) << "another window's stay";
}

TEST_F(CollapsingSectionTest, ALeftClickOpensOrClosesItsSectionAloneAndItIsRemembered)
{
    EXPECT_EQ(clickHeader(panel, 2, 0), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(clickHeader(panel, 0, 0), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(sections(panel), (std::vector<bool>{false, false, true})) << "kept from frame to frame";
}

} // namespace
} // namespace tav::test
