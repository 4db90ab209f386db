/*
 * Draws widgets and sets styles for the tab pages directly on ImGui's style stacks, so a push has
 * to meet its matching pop. The header colour functions leave that pairing to the caller, while
 * ListRowStyle ties it to an object's lifetime. Text buttons and the closed combo note their
 * rectangle under their label once drawn, and the answer given back covers the current frame only.
 */
#include "OpenGL/TabPages/TabPageParts.h"

#include "OpenGL/Gui/CollapsingSection.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Gui/Gui.h"
#include "OpenGL/Gui/GuiHelpers.h"

#include <imgui_internal.h>

namespace tav {

namespace {

constexpr ImU32 PAGE_HEADER_COLOUR = 0xff181818u;
constexpr std::array<ImGuiCol, 3> HEADER_COLOURS = {ImGuiCol_Header, ImGuiCol_HeaderHovered, ImGuiCol_HeaderActive};
constexpr float CLOSED_SECTION_SPACE = 3.0f;
constexpr ImU32 LIST_ROW = 0x00000000u;
constexpr ImU32 LIST_ROW_HOVERED = 0xFF181818u;
constexpr ImU32 LIST_ROW_LATER_TEXT = 0xFF808080u;
constexpr ImU32 DELETE_ROW_TEXT = 0x80FFFFFFu;

// The value a style variable had when the frame began: the backup of its first push, else the
// value now.
ImVec2 frameStartStyle(ImGuiStyleVar variable, ImVec2 now)
{
    // The stack runs from the oldest push to the newest, so the first match holds the value from
    // before every push still in force. For the window padding this looks past the (0, 0) that the
    // toolbar windows push.
    for (const ImGuiStyleMod& pushed : ImGui::GetCurrentContext()->StyleVarStack)
        if (pushed.VarIdx == variable)
            return ImVec2(pushed.BackupFloat[0], pushed.BackupFloat[1]);
    return now;
}

} // namespace

HeaderColours currentHeaderColours()
{
    HeaderColours colours;
    for (size_t i = 0; i < HEADER_COLOURS.size(); ++i)
        colours[i] = ImGui::GetStyleColorVec4(HEADER_COLOURS[i]);
    return colours;
}

void pushHeaderColours(const HeaderColours& colours)
{
    for (size_t i = 0; i < HEADER_COLOURS.size(); ++i)
        ImGui::PushStyleColor(HEADER_COLOURS[i], colours[i]);
}

void pushPageHeaderColours()
{
    const ImVec4 dark = ImGui::ColorConvertU32ToFloat4(PAGE_HEADER_COLOUR);
    pushHeaderColours({dark, dark, dark});
}

// Colours are popped by count, not by name, so a colour pushed after the headers has to be popped
// before this call.
void popHeaderColours() { ImGui::PopStyleColor(int(HEADER_COLOURS.size())); }

void addSpace(float pixels) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + pixels); }

bool pageSection(const char* title, bool defaultOpen, bool forceOpen)
{
    const bool open = collapsingSection(title, "", defaultOpen, 0, nullptr, forceOpen);
    if (!open)
        addSpace(CLOSED_SECTION_SPACE);
    return open;
}

void drawInPlace(uiButton* button) { button->drawButton("", ButtonStylePlain, true); }

void drawInPlace(std::initializer_list<uiButton*> buttons)
{
    for (uiButton* button : buttons)
        drawInPlace(button);
}

bool pageCombo(const char* label, const char* const* items, size_t count, int32_t& index, float itemWidth)
{
    // With 3 items, the indices 0 to 2 preview their names, while -1 and 3 give an empty preview
    // without reading the array.
    const char* preview = index >= 0 && size_t(index) < count ? items[size_t(index)] : "";
    // Once open, the last item is the list's window: the closed combo's place is kept.
    if (!ImGui::BeginCombo(label, preview, ImGuiComboFlags_HeightLargest | ImGuiComboFlags_NoArrowButton)) {
        recordControlRect(label);
        return false;
    }
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, frameStartStyle(ImGuiStyleVar_ItemSpacing, style.ItemSpacing));
    const float padding = frameStartStyle(ImGuiStyleVar_WindowPadding, style.WindowPadding).y;
    ImGui::Dummy(ImVec2(0, padding));
    bool chosen = false;
    for (size_t i = 0; i < count; ++i)
        if (ImGui::Selectable(items[i], int32_t(i) == index, 0, ImVec2(itemWidth, 0))) {
            // Picking the current item again also counts as a choice, so a true answer does not
            // prove that the index changed.
            index = int32_t(i);
            chosen = true;
        }
    ImGui::Dummy(ImVec2(0, padding));
    ImGui::PopStyleVar();
    ImGui::EndCombo();
    return chosen;
}

ListRowStyle::ListRowStyle()
{
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.0f, 0.5f));
    ImGui::PushStyleColor(ImGuiCol_Button, LIST_ROW);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, LIST_ROW_HOVERED);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, LIST_ROW_HOVERED);
}

ListRowStyle::~ListRowStyle()
{
    // Three colours come from the constructor; the fourth is the grey text, which beforeRow pushes
    // at most once.
    ImGui::PopStyleColor(grey ? 4 : 3);
    ImGui::PopStyleVar();
}

void ListRowStyle::beforeRow(int32_t row, int32_t current)
{
    // Rows have to come in ascending order, since the grey stays until the object dies. With
    // current 2, rows 0 to 2 keep their text colour, row 3 pushes the grey and row 4 returns here;
    // with current -1, row 0 is already grey.
    if (grey || row <= current)
        return;
    ImGui::PushStyleColor(ImGuiCol_Text, LIST_ROW_LATER_TEXT);
    grey = true;
}

bool textColouredButton(const std::string& label, ImU32 textColour, ImVec2 size)
{
    ImGui::PushStyleColor(ImGuiCol_Text, textColour);
    const bool clicked = ImGui::Button(label.c_str(), size);
    ImGui::PopStyleColor();
    recordControlRect(label);
    return clicked;
}

bool deleteRowButton(const std::string& label)
{
    const bool clicked = textColouredButton(label, DELETE_ROW_TEXT);
    itemTooltip("Delete");
    return clicked;
}

} // namespace tav
