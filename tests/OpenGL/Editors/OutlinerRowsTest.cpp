// The outliner's rows on a headless GUI: the root draws no row of its own but lists its children,
// and a collapsed node hides the rows of its item and children.

#include "OpenGL/Editors/OutlinerRows.h"

#include "OpenGL/Gui/GuiFrameFixture.h"
#include "Scene/SceneEditFixtures.h"

#include <imgui.h>

#include <gtest/gtest.h>

namespace tav::test {
namespace {

class OutlinerRowsTest : public SceneEditTest {
protected:
    void SetUp() override
    {
        SceneEditTest::SetUp();
        context = createHeadlessGui(ImVec2(1000, 800));
    }
    void TearDown() override
    {
        ImGui::DestroyContext(context);
        SceneEditTest::TearDown();
    }

    // The rows one frame of the tree draws.
    int rowsDrawn(ImGuiTreeNodeFlags branchFlags)
    {
        int rows = 0;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 700));
        ImGui::Begin("SCENE", nullptr, ImGuiWindowFlags_NoDecoration);
        if (ImGui::BeginTable("Outliner", 3)) {
            drawObjectContextMenu({branchFlags, ImGuiTreeNodeFlags_Leaf}, *sceneRoot());
            rows = ImGui::TableGetRowIndex() + 1;
            ImGui::EndTable();
        }
        ImGui::End();
        ImGui::Render();
        return rows;
    }

    ImGuiContext* context = nullptr;
};

TEST_F(OutlinerRowsTest, TheRootListsItsChildrenWithoutARowOfItsOwn)
{
    Tool* group = place(nullptr, mat34());
    place(group, mat34());
    place(group, mat34());
    place(nullptr, mat34());
    EXPECT_EQ(rowsDrawn(ImGuiTreeNodeFlags_DefaultOpen), 4) << "the group, its two children and the last tool";
    EXPECT_EQ(rowsDrawn(ImGuiTreeNodeFlags_DefaultOpen), 4) << "the same every frame";
}

TEST_F(OutlinerRowsTest, ACollapsedNodeHidesTheRowsBelowIt)
{
    Tool* group = place(nullptr, mat34());
    place(group, mat34());
    place(nullptr, mat34());
    EXPECT_EQ(rowsDrawn(ImGuiTreeNodeFlags_None), 2) << "the closed group and the last tool";
}

} // namespace
} // namespace tav::test
