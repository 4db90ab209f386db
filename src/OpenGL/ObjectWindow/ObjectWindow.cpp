/*
 * Runs the object window, a popup drawn anew each frame around the sections chosen for its target,
 * and supplies the small helpers those sections draw with. drawObjectWindow opens the popup on
 * request, refreshes the global open and target state, then lets drawOpenWindow lay out the header
 * bar and the sections. Along the way the header and the rectangles of noted items are recorded,
 * to be read back through objectWindowHeader and objectWindowItemRect. Style and item-flag pushes
 * are paired with pops, as ImGui needs its stacks balanced.
 */
#include "OpenGL/ObjectWindow/ObjectWindow.h"

#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ObjectPanels.h"
#include "OpenGL/ObjectWindow/ObjectPanels/PanelItems.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/ToolTree/Tool.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <map>

namespace tav {

namespace {

constexpr const char* OBJECT_WINDOW_NAME = "pObjectMenu";
const ImVec2 OBJECT_WINDOW_SIZE(400.0f, 500.0f);
constexpr ImU32 OBJECT_WINDOW_BACKGROUND = 0xff333333u;
constexpr ImU32 OBJECT_WINDOW_TITLE = 0xff000000u;
constexpr ImU32 OBJECT_WINDOW_HEADER_BUTTON = 0xff111111u;

// The window's record of its last frame: the header, and the item places with the GUI frame
// each was drawn in.
struct NotedItem {
    ImVec4 rect;
    const ImGuiContext* context = nullptr;
    int frame = -1;
};
std::string windowHeader;
std::map<std::string, NotedItem> windowItemRects;
// Raised by forgetObjectWindowTarget and used up the next time the popup's contents are drawn,
// since CloseCurrentPopup acts on the popup being drawn.
bool closeRequested = false;
// The popup's id where it opens, outside every window, so that it can be looked for between frames.
ImGuiID windowId = 0;

// The window style of the popups: a border, their background, black titles.
constexpr int WINDOW_STYLE_COLOURS = 5;
// Pushes one style variable and five colours: two backgrounds and three titles. drawObjectWindow
// pops the variable and WINDOW_STYLE_COLOURS colours, so a colour added here has to raise that
// constant.
void pushObjectWindowStyle()
{
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, OBJECT_WINDOW_BACKGROUND);
    ImGui::PushStyleColor(ImGuiCol_PopupBg, OBJECT_WINDOW_BACKGROUND);
    for (ImGuiCol title : {ImGuiCol_TitleBg, ImGuiCol_TitleBgActive, ImGuiCol_TitleBgCollapsed})
        ImGui::PushStyleColor(title, OBJECT_WINDOW_TITLE);
}

void drawHeaderBar(const std::string& header)
{
    if (!ImGui::BeginMenuBar())
        return;
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.5f, 0.5f));
    ImGui::PushStyleColor(ImGuiCol_Button, OBJECT_WINDOW_HEADER_BUTTON);
    // Cursor at 0 and a button as wide as the window make the header span the bar; being disabled,
    // it serves as a caption that cannot be clicked.
    ImGui::SetCursorPosX(0.0f);
    ImGui::BeginDisabled();
    ImGui::Button(header.c_str(), ImVec2(ImGui::GetWindowWidth(), 0.0f));
    ImGui::EndDisabled();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    ImGui::EndMenuBar();
}

// The sections of the target's layout between the window's header colours.
void drawWindowSections(GLWidget& widget, Tool& target, const ObjectWindowLayout& layout, ImVec2 padding)
{
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
    ImGui::PushStyleColor(ImGuiCol_Header, 0xff2a2a2au);
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, 0xff222222u);
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, 0xff222222u);
    // Starts at zero each frame and is shared by reference, so the sections count on through one
    // number.
    int counter = 0;
    ObjectPanel panel{widget, target, layout, counter};
    for (ObjectSection section : layout.sections)
        drawObjectSection(section, panel);
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar();
}

// The palette's preview is made again for the edited tool.
void refreshPalettePreview()
{
    if (!currentToolView)
        return;
    ++currentToolView->pendingRenders;
    currentToolView->changed = true;
}

// The popup's contents, once it has begun.
void drawOpenWindow(GLWidget& widget, ImVec2 padding)
{
    Tool* target = gObjectMenuTarget;
    // A target forgotten while the popup was up ends here, before anything below dereferences it.
    if (!target || closeRequested) {
        closeRequested = false;
        ImGui::CloseCurrentPopup();
        return;
    }
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.0f, 0.5f));
    // A choice in the menu keeps the window open by default; closingItem and nameCombo override
    // the flag for their own items.
    ImGui::PushItemFlag(ImGuiItemFlags_SelectableDontClosePopup, true);
    gUniqueTarget = 0;
    const bool paletteMode = !gObjectMenuAsObject && currentToolView;
    const ObjectWindowLayout layout = objectWindowLayout(describeObject(*target, paletteMode));
    windowHeader = layout.header;
    drawHeaderBar(layout.header);
    drawWindowSections(widget, *target, layout, padding);
    ImGui::PopItemFlag();
    ImGui::PopStyleVar();
    if (paletteMode)
        refreshPalettePreview();
}

} // namespace

void drawObjectWindow(GLWidget& widget)
{
    pushObjectWindowStyle();
    if (widget.objectMenuRequested) {
        ImGui::OpenPopup(OBJECT_WINDOW_NAME);
        widget.objectMenuRequested = false;
        // A close request left over from the previous target would otherwise shut the window just
        // opened.
        closeRequested = false;
        if (gObjectMenuTarget) {
            gMenuMaterial = gObjectMenuTarget->material;
            gMenuMaterialOriginal = gObjectMenuTarget->material;
            gMenuMaterialFresh = true;
        }
    }
    windowId = ImGui::GetID(OBJECT_WINDOW_NAME);
    // Asked after OpenPopup, so a window requested in this frame counts as open at once and keeps
    // its target.
    const bool popupOpen = ImGui::IsPopupOpen(OBJECT_WINDOW_NAME);
    gObjectEditorOpen = popupOpen || widget.objectShaderEditorOpen || widget.sdfMapShaderEditorOpen;
    // The target stays set after the popup closes for as long as one of the two shader editors is
    // open.
    if (!gObjectEditorOpen)
        gObjectMenuTarget = nullptr;
    windowHeader.clear();
    if (popupOpen) {
        // FLT_MAX in both stands for no requested place. A place is used once and reset, so the
        // window is not pinned there in later frames.
        if (gObjectMenuPosition[0] != FLT_MAX || gObjectMenuPosition[1] != FLT_MAX) {
            ImGui::SetNextWindowPos(ImVec2(gObjectMenuPosition[0], gObjectMenuPosition[1]), ImGuiCond_Always);
            gObjectMenuPosition = {FLT_MAX, FLT_MAX};
        }
        ImGui::SetNextWindowSize(OBJECT_WINDOW_SIZE, ImGuiCond_Always);
        // The sections take the style's own padding again, the window itself none.
        const ImVec2 padding = ImGui::GetStyle().WindowPadding;
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
        if (ImGui::BeginPopup(OBJECT_WINDOW_NAME,
                              ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_AlwaysVerticalScrollbar)) {
            if (!closePopupOnRequest()) {
                drawOpenWindow(widget, padding);
                ImGui::EndPopup();
            }
        }
        ImGui::PopStyleVar();
    }
    // Stands outside the popup branch, because the style is pushed whether or not the window
    // shows.
    ImGui::PopStyleColor(WINDOW_STYLE_COLOURS);
    ImGui::PopStyleVar();
}

void forgetObjectWindowTarget()
{
    // The pointer goes at once, so later draws do not reach the tool through it; the popup itself
    // closes in its next draw.
    gObjectMenuTarget = nullptr;
    gObjectEditorOpen = false;
    closeRequested = true;
}

bool objectWindowOpen()
{
    // The context is tested first, as IsPopupOpen needs one. The id is 0 until the first draw, and
    // the any-level flag finds the popup wherever it stands in the stack.
    return ImGui::GetCurrentContext() && windowId != 0 && ImGui::IsPopupOpen(windowId, ImGuiPopupFlags_AnyPopupLevel);
}

const std::string& objectWindowHeader() { return windowHeader; }

ImVec4 objectWindowItemRect(const std::string& label)
{
    const auto found = windowItemRects.find(label);
    // A rectangle holds only for the frame it was noted in: one from frame 120 asked for in frame
    // 121 gives zeros, as the item may have moved or gone.
    const bool current = found != windowItemRects.end() && ImGui::GetCurrentContext()
        && found->second.context == ImGui::GetCurrentContext() && found->second.frame == ImGui::GetFrameCount();
    return current ? found->second.rect : ImVec4();
}

// Reads the last item ImGui drew, so the call has to follow the item directly. A label noted twice
// keeps the later place.
void noteObjectWindowItem(const char* label)
{
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    windowItemRects[label] = {ImVec4(min.x, min.y, max.x, max.y), ImGui::GetCurrentContext(), ImGui::GetFrameCount()};
}

bool sectionHeader(int& sectionCounter, const char* label)
{
    const bool open = accordionHeaderA(sectionCounter, label);
    noteObjectWindowItem(label);
    return open;
}

bool sectionHeader(ObjectPanel& panel, const char* label) { return sectionHeader(panel.sectionCounter, label); }

void sectionEnd(ObjectPanel& panel) { accordionSectionEndA(panel.sectionCounter); }

bool panelItem(const char* label)
{
    const bool chosen = ImGui::MenuItem(label);
    noteObjectWindowItem(label);
    return chosen;
}

bool closingItem(const char* label)
{
    ImGui::PushItemFlag(ImGuiItemFlags_SelectableDontClosePopup, false);
    const bool chosen = panelItem(label);
    ImGui::PopItemFlag();
    return chosen;
}

void pushNestedHeaderColours()
{
    for (ImGuiCol header : {ImGuiCol_Header, ImGuiCol_HeaderHovered, ImGuiCol_HeaderActive})
        ImGui::PushStyleColor(header, 0xff000000u);
}

void popNestedHeaderColours() { ImGui::PopStyleColor(3); }

bool nameCombo(const char* label, const char* const* names, size_t count, uint8_t& value)
{
    // A value past the list shows the first name but stays as stored until a choice is made. The
    // list needs at least one name and, as the index is stored in a uint8_t, at most 256.
    const char* preview = value < count ? names[value] : names[0];
    if (!ImGui::BeginCombo(label, preview, ImGuiComboFlags_HeightLargest | ImGuiComboFlags_NoArrowButton))
        return false;
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, style.ItemSpacing);
    // The object window keeps itself open on a choice; the list closes on one.
    ImGui::PushItemFlag(ImGuiItemFlags_SelectableDontClosePopup, false);
    const float padding = style.WindowPadding.y;
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + padding);
    bool chosen = false;
    for (size_t i = 0; i < count; ++i)
        if (ImGui::Selectable(names[i], i == value)) {
            value = uint8_t(i);
            // Choosing the entry that is already current answers true as well.
            chosen = true;
        }
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + padding);
    ImGui::PopItemFlag();
    ImGui::PopStyleVar();
    ImGui::EndCombo();
    return chosen;
}

// Only queues the handler; it does not run within this call.
void queueAction(void (*handler)()) { uiActionQueue.push_back(handler); }

} // namespace tav
