/*
 * Lays out one page of collapsible sections whose controls act directly on shared state: the brush
 * settings, the paint material, the paint masks and the main view. For each draw the section
 * bookkeeping is started, the outer header colours are saved and the page's own pushed, and the
 * sections follow from top to bottom. The saved colours go to the brush material section, which
 * puts them over the page's while no paint action is current. Buttons for mask bits hold no state
 * that counts: their checked flag is reloaded from the mask before each draw.
 */
#include "OpenGL/TabPages/CreateTab.h"

#include "OpenGL/Gui/CollapsingSection.h"
#include "OpenGL/Gui/ColorPicker.h"
#include "OpenGL/Gui/DragFields.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Headset/VRStruct.h"
#include "OpenGL/Input/PaintSettings.h"
#include "OpenGL/TabPages/TabPageParts.h"
#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/BrushProperties.h"

#include <imgui_internal.h>

#include <array>
#include <initializer_list>

namespace tav {

namespace {

constexpr float SWATCH_SIDE = 19.0f;
constexpr float PERCENT_SPEED = 0.125f;
constexpr float OCULUS_TOOLTIP_WIDTH = 35.0f;
constexpr const char* OCULUS_TOOLTIP =
    "\n- EXPERIMENTAL! Your work is automatically saved first.\n- Activate Oculus/Air Link before pressing this "
    "button.\n- Once pressed, it starts the Oculus app.\n- To enter/exit VR put on/remove your headset.";

constexpr std::array<const char*, 5> PROJECTIONS = {"Same Depth", "Object", "Normal Plane", "Tangent Plane", "Normal"};
constexpr std::array<const char*, 4> FRAMES = {"Element", "Object", "World", "Screen"};
constexpr std::array<const char*, 3> ACTION_MODES = {"Permanent", "Sticky", "Continuous"};

// Whether the current action was a paint action at the last frame: entering one opens the brush
// material's section once.
bool paintActionLastFrame = false;

// The bit is what counts: the button shows it, and a click flips both.
void drawMirrored(uiButton* button, int32_t& bits, int32_t bit)
{
    // With bits 5 and bit 2 the button is drawn unchecked; a click that checks it gives 7, and the
    // next click gives 5 again. Loading the flag first also lets a mask changed elsewhere show
    // here.
    button->checked = (bits & bit) != 0;
    drawInPlace(button);
    bits = button->checked ? bits | bit : bits & ~bit;
}

void drawRow(std::initializer_list<uiButton*> buttons)
{
    // SameLine comes before each button except the first, so the row starts on a line of its own
    // and whatever follows it does too.
    bool first = true;
    for (uiButton* button : buttons) {
        if (!first)
            ImGui::SameLine(0, 0);
        first = false;
        drawInPlace(button);
    }
}

void drawToolBoxes(const UI& ui)
{
    // The request covers just the next header or tree node drawn, not every box of the loop, and a
    // box the user has closed stays closed.
    ImGui::SetNextItemOpen(true, ImGuiCond_Once);
    for (uiToolBox* box : ui.toolBoxes)
        box->draw(true);
    ImGui::Separator();
    addSpace(1);
}

void drawBrushSection(const UI& ui)
{
    if (!pageSection("Brush", true))
        return;
    // The size is one variable whatever the action, while the three fields below edit the
    // properties looked up for the current action, so their values can differ from action to
    // action.
    dragFloat("Size", brushSize, 300.0f, dragSpeed(1.0f, 10.0f, 0.1f), 1.0f, 10000.0f, "%.3f");
    BrushProperties& brush = *brushPropertiesForAction(ActStruct::instance().current);
    dragFloat("Force", brush.force, 1.0f, dragSpeed(0.001f, 0.01f, 0.0001f), 0.01f, 1.0f, "%.4f");
    dragFloat("Elevate", brush.elevation, 0.0f, dragSpeed(0.001f, 0.01f, 0.0001f), -1.0f, 1.0f, "%.4f");
    dragFloat("Falloff", brush.falloff, 0.0f, dragSpeed(0.001f, 0.01f, 0.0001f), 0.0f, 0.99f, "%.4f");
    drawRow({ui.PressureSensitiveSize, ui.LockSizeWithZoom});
}

// A swatch over four channels of the paint material, then its channel's switch and, while that is
// on, the red, green and blue components it writes.
void drawChannelRow(const char* swatch, vec4 channels, void (Material::*set)(const vec4&, bool), uiButton* use,
                    int32_t channel, std::array<uiButton*, 3> components, int32_t& componentMask)
{
    // The picker works on a plain array of four floats, so the vector is unpacked for it and
    // packed again for the setter only when a colour was changed.
    float shown[4] = {channels.x, channels.y, channels.z, channels.w};
    if (colorPicker(shown, swatch, ImVec2(SWATCH_SIDE, SWATCH_SIDE), false))
        (paintMaterial.*set)(vec4(shown[0], shown[1], shown[2], shown[3]), true);
    ImGui::SameLine(0, 0);
    drawMirrored(use, paintChannels, channel);
    if (!use->checked)
        return;
    for (size_t i = 0; i < components.size(); ++i) {
        ImGui::SameLine(0, 0);
        // Component i owns bit i: red is 1, green 2 and blue 4, so a mask of 5 stands for red and
        // blue.
        drawMirrored(components[i], componentMask, int32_t(1u << i));
    }
}

// One percent field as data. The accessors and the button are member pointers, so a single
// function draws every row against the paint material and the UI it is given.
struct PercentRow {
    const char* label;
    float (Material::*get)() const;
    void (Material::*set)(float);
    float defaultValue;
    uiTextButton* UI::*use;
    int32_t channel;
};
// ImGui shows nothing of a label that starts with "##" and uses it as an id; the visible text of a
// row is that of its button.
const std::array<PercentRow, 4> PERCENT_ROWS = {{
    {"##Rough", &Material::roughPercent, &Material::setRoughPercent, 50.0f, &UI::UseRoughness, Material::MaskRough},
    {"##Metal", &Material::metalPercent, &Material::setMetalPercent, 50.0f, &UI::UseMetalness, Material::MaskMetal},
    {"##Alpha", &Material::alphaPercent, &Material::setAlphaPercent, 100.0f, &UI::UseAlpha, Material::MaskAlpha},
    {"##Thick", &Material::thickPercent, &Material::setThickPercent, 0.0f, &UI::UseThickness, Material::MaskThick},
}};

void drawPercentRow(const UI& ui, const PercentRow& row)
{
    uiTextButton* use = ui.*row.use;
    const ImGuiStyle& style = ImGui::GetStyle();
    // The button's width is worked out before it is drawn, so that the field can leave room for
    // it: with 200 available, a text of 60 and a padding of 4, the button takes 68 and the field
    // 132.
    const float buttonWidth = ImGui::CalcTextSize(use->text.c_str()).x + 2.0f * style.FramePadding.x;
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - buttonWidth);
    float percent = (paintMaterial.*row.get)();
    if (dragFloat(row.label, percent, row.defaultValue, PERCENT_SPEED, 0.0f, 100.0f, "%.3f"))
        (paintMaterial.*row.set)(percent);
    ImGui::SameLine(0, 0);
    drawMirrored(use, paintChannels, row.channel);
}

// Closed at first; its header is dark only while a paint action is current, and it opens once when
// one becomes current.
void drawBrushMaterialSection(const UI& ui, const HeaderColours& outerHeaders)
{
    const bool paint = ActStruct::instance().isAction32Or40To48();
    // True only on the draw where a paint action follows something else. The remembered flag is
    // updated before the return for a closed section; otherwise a closed section would count as
    // newly entered at each draw and could not stay closed.
    const bool entered = paint && !paintActionLastFrame;
    paintActionLastFrame = paint;
    // The local flag is tested again after the header, so push and pop stay paired, and the
    // section's contents are drawn under the page's colours again.
    if (!paint)
        pushHeaderColours(outerHeaders);
    const bool open = pageSection("Brush Material", false, entered);
    if (!paint)
        popHeaderColours();
    if (!open)
        return;
    drawChannelRow("##Color", paintMaterial.colorChannels(), &Material::setColor, ui.UseColor, Material::MaskColor,
                   {ui.colorR, ui.colorG, ui.colorB}, paintColorMask);
    drawChannelRow("##Light", paintMaterial.lightChannels(), &Material::setLight, ui.UseLight, Material::MaskLight,
                   {ui.lightR, ui.lightG, ui.lightB}, paintLightMask);
    for (const PercentRow& row : PERCENT_ROWS)
        drawPercentRow(ui, row);
}

void drawSymmetrySection(const UI& ui)
{
    if (!pageSection("Symmetry", true))
        return;
    drawRow({ui.MirrorSymmetryX, ui.MirrorSymmetryY, ui.MirrorSymmetryZ, ui.RotationSymmetryX, ui.RotationSymmetryY,
             ui.RotationSymmetryZ});
    // The count belongs to the view, so the field is left out while there is no main view; it
    // ranges from 1 to 1000.
    if (mainView)
        dragInt("Items", mainView->rotationSymmetryCount, 1.0f, 1, 1000, "%d");
}

void drawSnapSection(const UI& ui)
{
    if (!pageSection("Snap", true))
        return;
    drawRow({ui.SnapToCurves, ui.SnapToAxes, ui.SnapToGrid, ui.SnapToSymmetry});
    if (mainView) {
        // The view numbers projections from 1 and the combo's list from 0, so "Object", at index
        // 1, is stored as 2. The view is written only when the combo reports a choice.
        int32_t projection = mainView->drawProjection - 1;
        if (pageCombo("Project", PROJECTIONS, projection))
            mainView->drawProjection = projection + 1;
        pageCombo("Frame", FRAMES, mainView->transformFrame);
    }
    // This mode is not a member of the view, so its combo is drawn even without one.
    pageCombo("Select", ACTION_MODES, actionMode);
    ImGui::Separator();
}

// The icon shows whether the headset is asked for; a click switches it.
void drawHeadsetSection(const UI& ui)
{
    ImGui::Separator();
    addSpace(1);
    ImGui::SetNextItemOpen(false, ImGuiCond_Once);
    if (!ImGui::CollapsingHeader("Oculus "))
        return;
    uiButton* headset = VR_STRUCT::instance().requested ? static_cast<uiButton*>(ui.OculusOn) : ui.OculusOff;
    const bool tooltips = tooltipsEnabled;
    // The global flag is off just while the icon is drawn, and its earlier value is back before
    // the longer tooltip is requested, so the user's setting outlives the call.
    tooltipsEnabled = false;
    drawInPlace(headset);
    tooltipsEnabled = tooltips;
    itemTooltip(headset->name + OCULUS_TOOLTIP, OCULUS_TOOLTIP_WIDTH);
}

} // namespace

void drawCreateTab()
{
    const UI& ui = UI::instance();
    beginCollapsingSections(ImGui::GetCurrentWindow()->ID);
    // The outer colours have to be read before the page pushes its own; after that, the current
    // colours would be the page's.
    const HeaderColours outerHeaders = currentHeaderColours();
    pushPageHeaderColours();
    drawToolBoxes(ui);
    drawBrushSection(ui);
    drawBrushMaterialSection(ui, outerHeaders);
    drawSymmetrySection(ui);
    drawSnapSection(ui);
    drawHeadsetSection(ui);
    popHeaderColours();
}

} // namespace tav
