// How icon and text buttons draw themselves and detect a press. A press is the GUI frame in which
// the left button goes down over a hovered, available button; the GUI library's own button results
// are not used. The hover of a button drawn dimmed is tested with AllowWhenDisabled, since the
// library reports no hover for an item submitted disabled.

#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Gui/Gui.h"
#include "OpenGL/Gui/GuiHelpers.h"

#include "Scene/Base/Action.h"

#include <imgui_internal.h>

#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// Packed colours hold alpha in the top byte, then blue, green and red: 0xff01c5fd below is opaque
// with red 0xfd, green 0xc5 and blue 0x01.
constexpr ImU32 CHECKED_ACTIVE_COLOUR = 0xff000000; // checked, while an action of the group's kind is selected
constexpr ImU32 CHECKED_COLOUR = 0xff555555;
constexpr ImU32 DIMMED_BUTTON_COLOUR = 0xff333333;
constexpr ImU32 DIMMED_VEIL_COLOUR = 0xbb333333;
constexpr ImU32 MARKER_SHADOW_COLOUR = 0xff333333;
constexpr ImU32 MARKER_COLOUR = 0xff888888;
constexpr float MARKER_SHADOW_LEG = 8.0f;
constexpr float MARKER_LEG = 6.0f;
constexpr ImU32 HIGHLIGHT_COLOUR = 0xff01c5fd; // underlines, hovered entry labels, checked text buttons
constexpr ImU32 CHECKED_HOVERED_TEXT_COLOUR = 0xff02ffc5;
constexpr ImU32 HOVERED_TEXT_COLOUR = 0xff99ff99;
constexpr float POPUP_LABEL_WIDTH = 200.0f;
const ImVec2 SHORT_TEXT_PADDING(9.0f, 9.0f);
const ImVec4 ICON_BACKGROUND(0.2f, 0.2f, 0.2f, 0.0f);
const ImVec4 ICON_TINT(1.0f, 1.0f, 1.0f, 1.0f);
const ImVec4 POPUP_ENTRY_CHECKED_COLOUR(0.0f, 0.0f, 0.0f, 1.0f);

ImU32 checkedButtonColour(const uiActionGroup* group)
{
    const int32_t action = tav::ActStruct::instance().selected;
    const bool groupInUse = (group == assembleToolGroup && tav::isObjectAction(action))
        || (group == sculptToolGroup && tav::isElementAction(action));
    // The group test also covers a null group that compares equal to a tool group pointer that is
    // still null; such a button gets the plain checked colour.
    return group && groupInUse ? CHECKED_ACTIVE_COLOUR : CHECKED_COLOUR;
}

void pushButtonColours(const ImVec4& colour)
{
    // Hovered and active get the same colour as the idle button, so the library shows no feedback
    // of its own. Three colours are pushed, and the caller has to pop three.
    for (ImGuiCol part : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive})
        ImGui::PushStyleColor(part, colour);
}

// A menu face's marker in its bottom-right corner: a dark triangle under a light one.
void drawMenuMarker(const ImVec2& corner)
{
    // For a corner at (100, 50) the dark triangle reaches up to y 42 and left to x 92, the light
    // one to 44 and 94. The dark one comes first so that it stays visible only as a rim along the
    // diagonal.
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    for (const auto& [leg, colour] : {std::pair{MARKER_SHADOW_LEG, MARKER_SHADOW_COLOUR}, {MARKER_LEG, MARKER_COLOUR}})
        drawList->AddTriangleFilled(ImVec2(corner.x, corner.y - leg), corner, ImVec2(corner.x - leg, corner.y), colour);
}

// A line along the bottom edge of the item just drawn.
void underlineItem()
{
    // The rectangle is that of the library's last item, so this must run before another item is
    // submitted.
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(min.x, max.y - 1), max, HIGHLIGHT_COLOUR);
}

bool isWhole(float v) { return v == std::floor(v); }

} // namespace

IconLayout iconLayout(int texelsWide, int texelsHigh, float width, float height)
{
    // An icon is drawn at its own size when the button exceeds it on at least one axis. Otherwise,
    // or when its size is unknown, it is stretched to the button less a border of one pixel on
    // each side.
    const float tw = float(texelsWide), th = float(texelsHigh);
    if (texelsWide <= 0 || texelsHigh <= 0 || (width <= tw && height <= th))
        return {true, ImVec2(width - 2, height - 2), ImVec2(0, 0), ImVec2(1, 1), ImVec2(1, 1)};
    const float padX = (width - tw) / 2, padY = (height - th) / 2;
    // An odd difference would put the icon on half pixels and blur it, so the first texel column
    // or row is dropped. A 32-texel icon in a 41-pixel button has a padding of 4.5: 31 texels are
    // drawn from u = 1/32 with a padding of 5, and 5 + 31 + 5 is 41 again.
    const float dropX = isWhole(padX) ? 0.0f : 1.0f, dropY = isWhole(padY) ? 0.0f : 1.0f;
    return {false, ImVec2(tw - dropX, th - dropY), ImVec2(dropX / tw, dropY / th), ImVec2(1, 1),
            ImVec2(std::floor(padX) + dropX, std::floor(padY) + dropY)};
}

void uiImageButton::drawIcon()
{
    // A button without an icon passes a size of 0 to iconLayout, which answers the scaled layout,
    // so a null texture only reaches the simple call below.
    const ImTextureID texture = icon ? reinterpret_cast<ImTextureID>(uintptr_t(icon->id())) : nullptr;
    const IconLayout layout = iconLayout(icon ? icon->width() : 0, icon ? icon->height() : 0, width, height);
    if (layout.scaled) {
        ImGui::ImageButton(texture, layout.size, layout.uv0, layout.uv1, 1, ImVec4(0, 0, 0, 0), ICON_TINT);
        return;
    }
    // ImageButton's own id: "#image" under the texture.
    ImGui::PushID(texture);
    const ImGuiID imageId = ImGui::GetID("#image");
    ImGui::PopID();
    const ImVec2 framePadding = ImGui::GetStyle().FramePadding;
    // The padding is negative on an axis where the icon is larger than the button: 32 texels in 24
    // pixels give -4. The style's frame padding is used on that axis instead.
    const ImVec2 padding(layout.padding.x < 0 ? framePadding.x : layout.padding.x,
                         layout.padding.y < 0 ? framePadding.y : layout.padding.y);
    ImGui::ImageButtonEx(imageId, texture, layout.size, layout.uv0, layout.uv1, padding, ICON_BACKGROUND, ICON_TINT);
}

// Buttons sharing an icon would share the library's active state, which the image id hashes from
// the texture: every button draws under its own id.
int uiImageButton::drawButton(const std::string& tooltip, int style, bool showChecked)
{
    const bool popupEntry = style == ButtonStylePopupEntry;
    const bool shownChecked = showChecked && isChecked();
    const bool dimmed = !enabled || style == ButtonStyleDimmed;
    int pushedColours = 0;
    bool pushedDisabled = false;
    // The order of the cases matters: a popup entry or a checked button keeps its own colours even
    // when dimmed and is not submitted as disabled, so its hover needs no special flag. The two
    // variables record what has to be popped later.
    if (popupEntry) {
        pushButtonColours(shownChecked ? POPUP_ENTRY_CHECKED_COLOUR : ImGui::GetStyleColorVec4(ImGuiCol_Button));
        pushedColours = 3;
    } else if (shownChecked) {
        pushButtonColours(ImGui::ColorConvertU32ToFloat4(checkedButtonColour(group)));
        pushedColours = 3;
    } else if (dimmed) {
        ImGui::PushStyleColor(ImGuiCol_Button, DIMMED_BUTTON_COLOUR);
        ImGui::PushItemFlag(ImGuiItemFlags_Disabled, true);
        pushedColours = 1;
        pushedDisabled = true;
    }
    const ImGuiHoveredFlags hoverFlags = pushedDisabled ? ImGuiHoveredFlags_AllowWhenDisabled : 0;

    ImGui::PushID(this);
    drawIcon();
    tav::recordControlRect(id);
    const ImVec2 itemMin = ImGui::GetItemRectMin();
    const ImVec2 nominalMax(itemMin.x + width, itemMin.y + height);
    if (style == ButtonStyleMenuFace || style == ButtonStyleOpenMenuFace || style == ButtonStyleDimmedOpenMenuFace)
        drawMenuMarker(nominalMax);
    // Drawn after the icon and the marker, the veil covers both; its alpha 0xbb lets about 27% of
    // them show through.
    if (dimmed)
        ImGui::GetWindowDrawList()->AddRectFilled(itemMin, nominalMax, DIMMED_VEIL_COLOUR);
    // The label's own hover is known only after it has been submitted, so its highlight relies on
    // the hover stored in the previous frame together with the icon's hover in this one.
    const bool wasHovered = hovered;
    bool iconHovered = false;
    if (popupEntry) {
        // A popup entry consists of two items, and the library answers only for the last one, so
        // the icon must be asked before the label is submitted.
        iconHovered = ImGui::IsItemHovered(hoverFlags);
        hovered = iconHovered;
        const bool highlightLabel = wasHovered || iconHovered;
        if (highlightLabel)
            ImGui::PushStyleColor(ImGuiCol_Text, HIGHLIGHT_COLOUR);
        ImGui::SameLine(0, -1);
        ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0, 0.5f));
        ImGui::Button(name.c_str(), ImVec2(POPUP_LABEL_WIDTH, height));
        ImGui::PopStyleVar();
        if (highlightLabel)
            ImGui::PopStyleColor();
    }
    ImGui::PopID();
    ImGui::PopStyleColor(pushedColours);
    if (pushedDisabled)
        ImGui::PopItemFlag();

    // Returning here keeps a dimmed button from ever reporting a press. A dimmed popup entry still
    // reports the hover of its icon, but shows no tooltip.
    if (dimmed) {
        if (!popupEntry)
            tav::itemTooltip(name + tooltip, tav::TOOLTIP_WRAP_FONT_SIZES, hoverFlags);
        return popupEntry && iconHovered ? ButtonHovered : ButtonNotHovered;
    }
    bool isHovered = false;
    if (popupEntry) {
        // The last item is now the label, so the entry counts as hovered over either of its two
        // parts.
        isHovered = iconHovered || ImGui::IsItemHovered(0);
        hovered = isHovered;
    } else {
        isHovered = tav::itemTooltip(name + tooltip);
        if (isHovered || style > ButtonStyleDimmed)
            underlineItem();
    }
    // Only plain buttons and popup entries act on the press here; for the other styles the result
    // tells the caller about it, and click is not called.
    const bool pressed = isHovered && available() && uiPressHappened();
    if (pressed && (style == ButtonStylePlain || popupEntry))
        click();
    return pressed ? ButtonPressed : isHovered ? ButtonHovered : ButtonNotHovered;
}

int uiTextButton::drawButton(const std::string& tooltip, int, bool)
{
    if (hidden)
        return ButtonNotHovered;
    // A text of "#" is not shown: the button carries its name instead, at the set height and as
    // wide as the label needs.
    const bool placeholder = text == "#";
    const bool shortText = !placeholder && (text.size() == 1 || text.size() == 2);
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0, 0.5f));
    if (shortText)
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, SHORT_TEXT_PADDING);
    const bool checkedNow = isChecked();
    // The stored hover is still that of the previous frame, since it is updated only after the
    // button has been drawn.
    const bool highlight = enabled && (hovered || checkedNow);
    if (highlight)
        ImGui::PushStyleColor(ImGuiCol_Text,
                              checkedNow && hovered ? CHECKED_HOVERED_TEXT_COLOUR
                                  : checkedNow      ? HIGHLIGHT_COLOUR
                                                    : HOVERED_TEXT_COLOUR);
    // A size of 0 lets the library fit that axis to the label and padding. One- and two-character
    // texts are fitted on both axes, so the larger padding pushed above sets their size.
    const ImVec2 buttonSize = width > 0 && !shortText && !placeholder ? ImVec2(width, height)
        : placeholder                                                 ? ImVec2(0, height)
                                                                      : ImVec2(0, 0);
    const bool ownText = !text.empty() && !placeholder;
    // A button named Move with no text shows "Move" when its width is 0, and " Move " with a space
    // on each side when a width is set.
    const std::string label = ownText ? text : width <= 0 ? name : " " + name + " ";
    ImGui::PushID(this);
    ImGui::Button(label.c_str(), buttonSize);
    tav::recordControlRect(id);
    ImGui::PopID();
    if (highlight)
        ImGui::PopStyleColor();
    // The alignment is pushed in each case and the padding only for short texts, so the count has
    // to follow shortText.
    ImGui::PopStyleVar(shortText ? 2 : 1);
    if (!enabled)
        return ButtonNotHovered;

    // The name joins the tooltip only when the label shows a text of its own; otherwise the label
    // already displays it.
    hovered = tav::itemTooltip(ownText ? tooltip + name : tooltip);
    const bool pressed = hovered && available() && uiPressHappened();
    if (pressed)
        click();
    return pressed ? ButtonPressed : hovered ? ButtonHovered : ButtonNotHovered;
}
