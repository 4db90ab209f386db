/*
 * Builds one button per palette entry and draws the buttons in a popup beside a tool box. The
 * constructor files each button under its category's list and gives it the function for its own
 * index, so a press needs no lookup by name. Drawing goes from the custom tools through the
 * categories to the assets, and the button pressed on the way is kept in currentEntry for a later
 * re-run. Custom tools leave the panel either one at a time through the history or all together
 * without it.
 */
#include "OpenGL/Toolbar/ToolsPanel.h"

#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/ToolViews/CommandsToolView.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Gui/CollapsingSection.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "Scene/GroupedEdits.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/ToolTree/Tool.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <utility>

namespace tav {

namespace {

constexpr float ENTRY_SIDE = 36.0f;
constexpr ImU32 POPUP_BACKGROUND = 0xff333333u;
constexpr ImU32 POPUP_HEADER = 0xff111111u;
constexpr ImGuiWindowFlags POPUP_FLAGS = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize
    | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysVerticalScrollbar;

// The entries' functions: one plain function per entry, as a button's callback is.
template <size_t Index>
void runEntry()
{
    runPaletteEntry(paletteEntries()[Index]);
}

template <size_t... Indices>
constexpr std::array<uiCallback, sizeof...(Indices)> entryFunctions(std::index_sequence<Indices...>)
{
    return {runEntry<Indices>...};
}

// Has to equal the number of entries paletteEntries() answers, because one function is
// instantiated per index at compile time; the constructor asserts it.
constexpr size_t ENTRY_COUNT = 99;
constexpr std::array<uiCallback, ENTRY_COUNT> ENTRY_FUNCTIONS = entryFunctions(std::make_index_sequence<ENTRY_COUNT>());

// A button's id: the entry's name without the "tc" of a creation entry.
std::string buttonId(const std::string& name) { return name.rfind("tc", 0) == 0 ? name.substr(2) : name; }

// Where the popup stands: beside the window drawn last (the tool box's), from its last item (the
// palette button), inside the display.
ImVec2 popupPosition(const ImVec2& size)
{
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImRect display(ImVec2(0, 0), ImGui::GetIO().DisplaySize);
    // The strip to avoid is as wide as the window but unbounded in height, so there is no room
    // above or below it and the popup can only land to the left or right.
    const ImRect besideWindow(ImVec2(window->Pos.x, -FLT_MAX), ImVec2(window->Pos.x + window->Size.x, FLT_MAX));
    return ImGui::FindBestWindowPosForPopupEx(ImGui::GetItemRectMin(), size, &window->AutoPosLastDirection, display,
                                              besideWindow, ImGuiPopupPositionPolicy_Default);
}

} // namespace

ToolView* activeToolView(bool uncheck)
{
    uiToolBox* box = uiToolBox::activeToolBox(uncheck);
    return box ? box->view : nullptr;
}

ToolsPanel::ToolsPanel()
{
    const std::vector<PaletteEntry>& entries = paletteEntries();
    TAV_ASSERT(entries.size() == ENTRY_COUNT);
    for (const char* category : PALETTE_CATEGORIES) {
        categoryLists.push_back(std::make_unique<uiButtonsList>(category));
        categories.push_back(categoryLists.back().get());
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const PaletteEntry& entry = entries[i];
        auto button = std::make_unique<uiToolButton>(entry.level, loadIcon(entry.icon, 0, GL_LINEAR),
                                                     buttonId(entry.name), 0, ENTRY_SIDE, ENTRY_SIDE);
        button->checkable = false;
        button->callback = ENTRY_FUNCTIONS[i];
        // The comparison is made with a std::string, so it is by content and not by pointer. The
        // position found is used directly as the index, so an entry's category has to be spelled
        // as in PALETTE_CATEGORIES.
        const auto category = std::find(PALETTE_CATEGORIES.begin(), PALETTE_CATEGORIES.end(), std::string(entry.category));
        categories[size_t(category - PALETTE_CATEGORIES.begin())]->buttons.push_back(button.get());
        if (entry.rerun)
            reinvocableEntries.insert(button.get());
        entryButtons.push_back(std::move(button));
    }
}

ToolsPanel::~ToolsPanel() = default;

bool ToolsPanel::drawPalettePopup(const std::string& id, int32_t level)
{
    ImGui::PushStyleColor(ImGuiCol_PopupBg, POPUP_BACKGROUND);
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 size(std::min(io.DisplaySize.x, 2.0f * ImGui::GetStyle().ScrollbarSize + POPUP_CONTENT_WIDTH),
                      io.DisplaySize.y);
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    // The position is worked out before BeginPopup, because it reads the current window and the
    // last item, which afterwards would be the popup's own.
    ImGui::SetNextWindowPos(popupPosition(size), ImGuiCond_Always, ImVec2(0, 0));
    bool drawn = false;
    if (ImGui::BeginPopup(id.c_str(), POPUP_FLAGS) && !closePopupOnRequest()) {
        beginCollapsingSections(ImGui::GetCurrentWindow()->ID);
        paletteShown = true;
        for (ImGuiCol header : {ImGuiCol_Header, ImGuiCol_HeaderActive, ImGuiCol_HeaderHovered})
            ImGui::PushStyleColor(header, POPUP_HEADER);
        drawSections(level);
        ImGui::PopStyleColor(3);
        ImGui::EndPopup();
        drawn = true;
    }
    ImGui::PopStyleColor();
    return drawn;
}

void ToolsPanel::drawSections(int32_t level)
{
    customTools.draw(false);
    // Cleared on each draw, so a drawn frame without a press forgets the earlier entry. While the
    // popup is closed this does not run, and the last press stays available to invokeCurrentEntry.
    currentEntry = nullptr;
    for (uiButtonsList* category : categories) {
        category->drawForLevel(level);
        if (category->clicked)
            currentEntry = category->clicked;
    }
    assets.draw(false);
    if (sectionOpen)
        ImGui::Separator();
}

void ToolsPanel::invokeCurrentEntry()
{
    if (uiToolBox* box = UI::instance().toolBoxTool)
        box->buttons[0]->checked = true;
    if (currentEntry && reinvocableEntries.count(currentEntry) && currentEntry->callback)
        currentEntry->callback();
}

void ToolsPanel::drawToolViewOverlays()
{
    if (!paletteShown)
        return;
    for (ToolView* view : customTools.entries)
        view->renderPreview();
}

void ToolsPanel::unregisterToolView(ToolView* view)
{
    HistoryGroup group("Unregister Tool");
    // Read before the command is pushed, because the command destroys the view that holds this
    // pointer.
    Tool* tool = view->activeTool;
    History::instance().pushCommand(std::make_unique<CommandUnregisterTool>(view));
    deleteObjectWithHistory(tool);
}

void ToolsPanel::clearCustomTools()
{
    // The tool goes first, since its pointer is read from the view.
    for (ToolView* view : customTools.entries) {
        delete view->activeTool;
        delete view;
    }
    customTools.entries.clear();
}

} // namespace tav
