// The panels' drag fields on a headless GUI: a right click writes the default and counts as an
// edit, typed values are clamped (but for the three-component integer field), and tooltips show
// only with the tooltip option on.

#include "OpenGL/Gui/DragFields.h"

#include "OpenGL/Gui/GuiFrameFixture.h"
#include "OpenGL/Gui/GuiHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tav::test {
namespace {

constexpr int ENTER_KEY = 13;

class DragFieldsTest : public GuiFrameTest {
protected:
    void SetUp() override
    {
        GuiFrameTest::SetUp();
        ImGui::GetIO().KeyMap[ImGuiKey_Enter] = ENTER_KEY;
        pointer = ImVec2(50, 8); // over the first field of the panel
    }

    // A frame of the field; answers whether it reported an edit.
    bool fieldFrame(const std::function<bool()>& field)
    {
        bool edited = false;
        frame([&] {
            ImGui::SetNextItemWidth(200);
            edited = field();
        });
        return edited;
    }
    bool rightClick(const std::function<bool()>& field)
    {
        fieldFrame(field);
        ImGui::GetIO().MouseDown[1] = true;
        const bool edited = fieldFrame(field);
        ImGui::GetIO().MouseDown[1] = false;
        fieldFrame(field);
        return edited;
    }
    // Ctrl+click opens the field's text input; the text replaces the value, Enter takes it.
    void type(const std::function<bool()>& field, const std::string& text)
    {
        fieldFrame(field);
        ImGuiIO& io = ImGui::GetIO();
        io.KeyCtrl = true;
        down = true;
        fieldFrame(field);
        down = false;
        io.KeyCtrl = false;
        fieldFrame(field);
        for (char c : text)
            io.AddInputCharacter(static_cast<unsigned>(c));
        fieldFrame(field);
        io.KeysDown[ENTER_KEY] = true;
        fieldFrame(field);
        io.KeysDown[ENTER_KEY] = false;
        fieldFrame(field);
    }
};

TEST_F(DragFieldsTest, ARightClickWritesTheDefaultAndCountsAsAnEditEvenWhenEqual)
{
    float value = 3.0f;
    const auto field = [&] { return dragFloat("Glow", value, 0.5f, 0.01f, 0.0f, 10.0f); };
    EXPECT_TRUE(rightClick(field));
    EXPECT_EQ(value, 0.5f);
    EXPECT_TRUE(rightClick(field)) << "already the default";

    float pair[2] = {1.0f, 2.0f};
    const float pairDefault[2] = {0.0f, -1.0f};
    EXPECT_TRUE(rightClick([&] { return dragFloat2("Pair", pair, pairDefault, 0.1f, -5.0f, 5.0f); }));
    EXPECT_EQ(pair[1], -1.0f);
    float free[2] = {1.0f, 2.0f};
    EXPECT_FALSE(rightClick([&] { return dragFloat2("Free", free, 0.1f, -5.0f, 5.0f); })) << "no default";
    EXPECT_EQ(free[0], 1.0f);
}

TEST_F(DragFieldsTest, TypedValuesAreClampedButForTheThreeIntegerField)
{
    float value = 1.0f;
    type([&] { return dragFloat("Limit", value, 1.0f, 1.0f, 0.0001f, 10000.0f); }, "20000");
    EXPECT_EQ(value, 10000.0f);
    int count = 5;
    type([&] { return dragInt("Count", count, 1.0f, 2, 64); }, "-7");
    EXPECT_EQ(count, 2);
    int cells[3] = {1, 1, 1};
    type([&] { return dragInt3("Cells", cells, 1.0f); }, "500");
    EXPECT_EQ(cells[0], 500);
}

TEST_F(DragFieldsTest, ATooltipShowsOnlyWithTheTooltipOptionOn)
{
    for (bool enabled : {false, true}) {
        tooltipsEnabled = enabled;
        bool hovered = false;
        frame([&] {
            ImGui::Button("Item", ImVec2(100, 20));
            hovered = itemTooltip("About the item");
        });
        frame([&] {
            ImGui::Button("Item", ImVec2(100, 20));
            hovered = itemTooltip("About the item");
        });
        EXPECT_TRUE(hovered);
        EXPECT_EQ(tooltipShown(), enabled);
    }
}

} // namespace
} // namespace tav::test
