/*
 * Edits a tool's material through a copy and commits it only when some widget reports a change.
 * The colour tabs, the percentage fields and the flag items each write into the copy and return
 * mask bits for what they touched. drawMaterialSection joins these bits and passes copy and mask
 * to applyMaterialEdit, which pushes a command and sets the masked material for each target.
 * gMenuMaterial supplies the pickers' reference colours, and gMenuMaterialFresh, cleared by the
 * first commit, decides whether an edit starts a new undo step or continues one.
 */
#include "OpenGL/Gui/DragFields.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ObjectPanels.h"
#include "OpenGL/ObjectWindow/ObjectPanels/PanelItems.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ParameterSections.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ParameterCommands.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"

#include <imgui.h>

#include <deque>

namespace tav {

bool gModifyLinkedMaterial = false;

namespace {

// ImGui's default packing puts alpha in the high byte, then blue, green and red, so this is an
// opaque amber: red 253, green 197, blue 1.
constexpr ImU32 FLAG_ON_COLOUR = 0xFF01C5FD;
constexpr float PICKER_WIDTH = 256.0f;
constexpr ImGuiColorEditFlags PICKER_FLAGS = ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoLabel
    | ImGuiColorEditFlags_NoTooltip | ImGuiColorEditFlags_NoSidePreview;

// A picker over the first three channels; the 13-bit channel values when it changed them.
bool channelPicker(const char* label, const vec4& channels, const vec4& reference, int bits[3])
{
    // ColorPicker4 works on four floats, so the fourth is a fixed 1.0; alpha and thickness are
    // edited in percentFields instead.
    float rgb[4] = {channels.x, channels.y, channels.z, 1.0f};
    const float ref[4] = {reference.x, reference.y, reference.z, 1.0f};
    ImGui::SetNextItemWidth(PICKER_WIDTH);
    if (!ImGui::ColorPicker4(label, rgb, PICKER_FLAGS, ref))
        return false;
    // Scales by 8192 and cuts off the fraction: 0.5 becomes 4096, and 0.3 becomes 2457 from
    // 2457.6. When the picker reports no change, bits is left as it was.
    for (int i = 0; i < 3; ++i)
        bits[i] = int(rgb[i] * 8192.0f);
    return true;
}

uint32_t colourTabs(Material& m)
{
    uint32_t mask = 0;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 4));
    if (ImGui::BeginTabBar("##MaterialTab")) {
        int bits[3] = {0, 0, 0};
        // BeginTabItem answers true only for the selected tab, so at most one picker is drawn in a
        // frame and both tabs can share bits.
        if (ImGui::BeginTabItem("Color##Material")) {
            if (channelPicker("##Color", m.colorChannels(), gMenuMaterial.colorChannels(), bits)) {
                // The setter takes alpha together with the three channels, so the current alpha is
                // handed back unchanged, and the mask names the colour alone. The light tab does
                // the same with thickness.
                m.setColorBits(bits[0], bits[1], bits[2], m.alpha());
                mask |= Material::MaskColor;
            }
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Light##Material")) {
            if (channelPicker("##Light", m.lightChannels(), gMenuMaterial.lightChannels(), bits)) {
                m.setLightBits(bits[0], bits[1], bits[2], m.thickness());
                mask |= Material::MaskLight;
            }
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    // Stands outside the tab bar's condition because the style was pushed whether or not the bar
    // opened.
    ImGui::PopStyleVar();
    return mask;
}

uint32_t percentFields(Material& m)
{
    uint32_t mask = 0;
    // The fields edit these local copies; a value returns through its setter, and its bit enters
    // the mask, only when its field reports an edit.
    float rough = m.roughPercent(), metal = m.metalPercent(), alpha = m.alphaPercent(), thick = m.thickPercent();
    if (dragFloat("Rough", rough, 50.0f, 0.125f, 0.0f, 100.0f)) {
        m.setRoughPercent(rough);
        mask |= Material::MaskRough;
    }
    if (dragFloat("Metal", metal, 50.0f, 0.125f, 0.0f, 100.0f)) {
        m.setMetalPercent(metal);
        mask |= Material::MaskMetal;
    }
    if (dragFloat("Alpha", alpha, 100.0f, 0.125f, 0.0f, 100.0f)) {
        m.setAlphaPercent(alpha);
        mask |= Material::MaskAlpha;
    }
    if (dragFloat("Thick", thick, 0.0f, 0.125f, 0.0f, 100.0f)) {
        m.setThickPercent(thick);
        mask |= Material::MaskThick;
    }
    return mask;
}

uint32_t flagItems(Material& m)
{
    struct FlagItem {
        const char* label;
        uint32_t flag;
    };
    static constexpr FlagItem ITEMS[] = {{"Lit", Material::FlagLit},           {"Glower", Material::FlagGlower},
                                         {"Contours", Material::FlagContours}, {"Features", Material::FlagFeatures},
                                         {"2-Sided", Material::FlagTwoSided},  {"Flipped", Material::FlagFlipped}};
    uint32_t mask = 0;
    for (const FlagItem& item : ITEMS) {
        // Remembered before the item is drawn, because setFlag below may turn the flag over.
        // Asking hasFlag again for the pop would then unbalance ImGui's colour stack.
        const bool on = m.hasFlag(item.flag);
        if (on)
            ImGui::PushStyleColor(ImGuiCol_Text, FLAG_ON_COLOUR);
        if (panelItem(item.label)) {
            m.setFlag(item.flag, !on);
            // The flag's own bit doubles as its mask bit, so a flag that was switched off is still
            // carried to the targets.
            mask |= item.flag;
        }
        if (on)
            ImGui::PopStyleColor();
    }
    return mask;
}

} // namespace

void applyMaterialEdit(Tool& tool, const Material& edited, uint32_t mask, bool modifyLinked)
{
    const std::deque<Tool*> targets = Scene::linkedToolsOrSelf(modifyLinked, &tool, true);
    History& history = History::instance();
    const bool grouped = targets.size() >= 2;
    // Two or more targets share one group, so they form one history step; a single target is
    // pushed without a group.
    if (grouped)
        history.openGroup("Change Material", !gMenuMaterialFresh);
    for (Tool* target : targets) {
        // The command is built while the target still has its old material, so it has to come
        // before setMaterialLinked. A single target's first edit passes false here and later ones
        // pass true.
        history.pushCommand(new CommandMaterialObject(target, grouped || !gMenuMaterialFresh));
        target->setMaterialLinked(edited, mask, false, false);
    }
    if (grouped)
        history.closeGroup();
    // The first edit has now started its own step. Marking the newest command mergeable lets the
    // next edits of the drag join it, and clearing the flag makes them ask for that. last() may
    // answer null, hence the test.
    if (gMenuMaterialFresh) {
        if (Command* newest = history.last())
            newest->mergeable = true;
        gMenuMaterialFresh = false;
    }
}

void drawMaterialSection(Tool& tool, int& sectionCounter)
{
    if (!sectionHeader(sectionCounter, "Material"))
        return;
    if (tool.isSelected())
        ImGui::Checkbox("Modify Linked Objects", &gModifyLinkedMaterial);
    // A copy, so tool.material stays untouched until applyMaterialEdit has pushed its command.
    Material edited = tool.material;
    uint32_t mask = colourTabs(edited);
    ImGui::Separator();
    // The results are joined with |= rather than ||, which would skip drawing the later widgets
    // once an earlier one had changed.
    mask |= percentFields(edited);
    mask |= flagItems(edited);
    if (mask != 0)
        applyMaterialEdit(tool, edited, mask, gModifyLinkedMaterial);
    accordionSectionEndA(sectionCounter);
}

void drawMaterialPanel(ObjectPanel& panel) { drawMaterialSection(panel.tool, panel.sectionCounter); }

} // namespace tav
