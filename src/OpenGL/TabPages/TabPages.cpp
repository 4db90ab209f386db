#include "OpenGL/TabPages/TabPages.h"

#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/TabPages/AnimateTabPage.h"
#include "OpenGL/TabPages/CreateTab.h"
#include "OpenGL/TabPages/HistoryTabPage.h"
#include "OpenGL/TabPages/PhysicsTabPage.h"
#include "OpenGL/TabPages/RenderTabPage.h"
#include "OpenGL/TabPages/ShadersTabPage.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tav {

namespace {

constexpr float TAB_PAGE_WIDTH = 180.0f;
// The space above a page's content.
constexpr float PAGE_TOP_SPACE = 1.0f;
// What the column keeps of an empty page below that space. A page clipped away entirely lays out
// nothing, so rows added to it later (a first key, a first step) would never size the column.
constexpr float EMPTY_PAGE_KEPT = 1.0f;

// The tabs in the order they are tested, with the names of their pages' children.
struct TabPage {
    uiImageButton* UI::*tab;
    const char* title;
};
constexpr std::array<TabPage, 6> TAB_PAGES = {{
    {&UI::CreateTab, "tTabCreate"},
    {&UI::RenderTab, "tTabRender"},
    {&UI::ShadersTab, "tTabShaders"},
    {&UI::AnimateTab, "tTabAnimate"},
    {&UI::PhysicsTab, "tTabPhysics"},
    {&UI::HistoryTab, "tTabHistory"},
}};

const TabPage* checkedTabPage(const UI& ui)
{
    for (const TabPage& page : TAB_PAGES)
        if ((ui.*page.tab)->checked)
            return &page;
    return nullptr;
}

} // namespace

std::string tabPageTitle(const UI& ui)
{
    const TabPage* page = checkedTabPage(ui);
    return page ? page->title : "";
}

float clampedPageScroll(float scroll, float bottom, float viewportHeight)
{
    if (bottom >= viewportHeight)
        return scroll;
    return std::max(0.0f, scroll - (viewportHeight - bottom));
}

void drawTabPages(ImGuiWindowFlags windowFlags)
{
    const UI& ui = UI::instance();
    ImGui::BeginChild("tTabsContent", ImVec2(TAB_PAGE_WIDTH, 0), false,
                      windowFlags | ImGuiWindowFlags_NoScrollWithMouse);
    const TabPage* page = checkedTabPage(ui);
    ImGui::BeginChild(page ? page->title : "", ImVec2(TAB_PAGE_WIDTH, 0), false, windowFlags);
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + PAGE_TOP_SPACE);
    if (page && page->tab == &UI::CreateTab)
        drawCreateTab();
    else if (page && page->tab == &UI::RenderTab && mainWidget && mainView)
        drawRenderTabPage(*mainWidget, *mainView);
    else if (page && page->tab == &UI::ShadersTab)
        drawShadersTabPage();
    else if (page && page->tab == &UI::AnimateTab && mainView)
        drawAnimateTabPage(mainView->camera);
    else if (page && page->tab == &UI::PhysicsTab)
        drawPhysicsTabPage();
    else if (page && page->tab == &UI::HistoryTab)
        drawHistoryTabPage();

    const float scroll = ImGui::GetScrollY();
    const float bottom =
        std::max(scroll + ImGui::GetCursorScreenPos().y, ImGui::GetWindowPos().y + PAGE_TOP_SPACE + EMPTY_PAGE_KEPT);
    gToolsWindowHeight = int32_t(std::trunc(bottom));
    const float clamped = clampedPageScroll(scroll, bottom, ImGui::GetMainViewport()->Size.y);
    if (clamped != scroll)
        ImGui::SetScrollY(clamped);
    drawScrollIndicator();
    ImGui::EndChild();
    ImGui::EndChild();
}

} // namespace tav
