/*
 * Builds the parameter section of an SDF object out of immediate-mode rows that edit a local copy
 * of its primitive. drawSDFObjectPanel runs the rows in a fixed order: the shape is chosen before
 * its dimensions are drawn, and the dimensions rescale the array before the array's own fields
 * show it. commitSDFParameters then compares the copy with the tool's record and writes the
 * differing fields inside one history group. The operation row is the exception, as it changes the
 * tool at once and reads the result back into the copy. A RowCaptions passed from row to row
 * aligns the captions.
 */
#include "OpenGL/ObjectWindow/ObjectPanels/ObjectPanels.h"
#include "OpenGL/ObjectWindow/ObjectPanels/PanelItems.h"
#include "OpenGL/ObjectWindow/ObjectPanels/SDFObjectPanel.h"

#include "KeyboardState.h"
#include "OpenGL/Gui/Gui.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/Gui/DragFields.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ClipMirroring.h"
#include "OpenGL/Editors/ResourceChoosers.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/Tools/SDFTool/SDFCommands.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <imgui.h>

#include <algorithm>
#include <initializer_list>

namespace tav {

bool gModifyLinkedSDF = false;

namespace {

constexpr ImU32 CURRENT_CHOICE_COLOUR = 0xFF00FF00;
constexpr float DEGREES_PER_RADIAN = 57.29578f;
constexpr float RADIANS_PER_DEGREE = 0.01745329f;
// Below this a box size is no size: the array spacing is not rescaled by it.
constexpr double MIN_RESCALE_SIZE = 1e-6;
// The largest count that fits the uint8_t the record stores.
constexpr int MAX_ARRAY_COUNT = 255;

bool controlHeld() { return keyboardState.held(KeyControl); }

// ---- button rows ----------------------------------------------------------------------------------

struct RowButton {
    const char* label;
    uint8_t value;
    const char* tooltip;
};

// The rows' captions line up one pixel right of the end of the shell row, drawn first.
struct RowCaptions {
    float x = 0.0f;
    bool measured = false;
};

void buttonRow(uint8_t& field, std::initializer_list<RowButton> buttons, const char* caption, RowCaptions& captions)
{
    bool first = true;
    for (const RowButton& button : buttons) {
        if (!first)
            ImGui::SameLine();
        first = false;
        // Taken before the button is drawn: a click changes the field, and the colour pop has to
        // match the push made for the old value.
        const bool current = field == button.value;
        if (current)
            ImGui::PushStyleColor(ImGuiCol_Text, CURRENT_CHOICE_COLOUR);
        if (ImGui::Button(button.label))
            field = button.value;
        if (current)
            ImGui::PopStyleColor();
        itemTooltip(button.tooltip);
    }
    // SameLine takes an offset within the scrolled content, so the window position is taken off
    // the button's screen edge and the scroll added. With the window at 100, no scroll and an edge
    // at 280, the row ends at 181.
    const float end = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + ImGui::GetScrollX() + 1.0f;
    if (!captions.measured) {
        captions.x = end;
        captions.measured = true;
    }
    // With captions set at 181, a later row ending at 150 still gets its caption at 181, while one
    // ending at 200 moves its own to 200 instead of overlapping.
    ImGui::SameLine(std::max(captions.x, end));
    ImGui::TextUnformatted(caption);
}

// ---- shape and dimensions -------------------------------------------------------------------------

void shapeCombo(SDFPrimitive& edited)
{
    const std::string preview = sdfShapePreview(edited.shape);
    if (ImGui::BeginCombo("Shape##SDF", preview.c_str(), ImGuiComboFlags_NoArrowButton | ImGuiComboFlags_HeightLargest)) {
        for (const SDFShapeChoice& choice : SDF_SHAPE_CHOICES)
            if (ImGui::Selectable(choice.name, choice.code == edited.shape))
                edited.setType(choice.code);
        ImGui::EndCombo();
    }
    ImGui::Separator();
}

struct DimensionField {
    const char* label;
    float* value;
    float defaultValue;
    float min;
    float max;
    float speed = 0.001f;
};

bool dimensionFields(std::initializer_list<DimensionField> fields)
{
    bool changed = false;
    // The drag comes first in the or: with changed on the left, short-circuiting would leave out
    // the fields after the first one edited.
    for (const DimensionField& f : fields)
        changed = dragFloat(f.label, *f.value, f.defaultValue, f.speed, f.min, f.max) || changed;
    return changed;
}

// The fields of the shape; answers whether one changed. A shape without fields shows none.
bool shapeDimensions(SDFPrimitive& p)
{
    // The same storage means different things per shape: dims.z is labelled H for a chainlink, a
    // for a torus and r for a helix, and shapeParam is r, a or n.
    vec3& d = p.dims;
    const float big = 100.0f, tiny = 0.001f;
    // The capsule's radii follow each other while Control is held.
    const float r0 = d.x, r1 = d.y;
    bool changed = false;
    switch (p.shape) {
    case 0: changed = dimensionFields({{"R", &d.x, 1, tiny, big}}); break;
    case 1: changed = dimensionFields({{"X", &d.x, 1, tiny, big}, {"Y", &d.y, 1, tiny, big}, {"Z", &d.z, 1, 0, big}}); break;
    case 2:
        changed = dimensionFields({{"X", &d.x, 1, tiny, big},
                                   {"Y", &d.y, 1, tiny, big},
                                   {"Z", &d.z, 1, tiny, big},
                                   {"r", &p.shapeParam, 0.05f, 0, big}});
        break;
    case 3:
        changed = dimensionFields({{"R", &d.x, 1, tiny, big}, {"H", &d.y, 1, tiny, big}, {"r", &p.shapeParam, 0.05f, 0, big}});
        break;
    case 4:
        changed = dimensionFields({{"R0", &d.x, 1, tiny, big}, {"R1", &d.y, 1, tiny, big}, {"a", &d.z, 360, 0, 360, 1}});
        break;
    case 5: changed = dimensionFields({{"R", &d.x, 1, tiny, big}, {"r", &d.y, 1, tiny, big}, {"H", &d.z, 1, 0, big}}); break;
    case 7:
        changed = dimensionFields({{"R0", &d.x, 1, tiny, big},
                                   {"R1", &d.y, 1, tiny, big},
                                   {"H", &d.z, 1, 0, big},
                                   {"a", &p.shapeParam, 0, -2, 2}});
        // A change is found against the radii read before the fields were drawn. With radii 1 and
        // 2, dragging R0 to 1.5 gives 1.5 for both, and dragging R1 to 3 gives 3 for both. Control
        // without a drag changes nothing.
        if (controlHeld() && d.x != r0)
            d.y = d.x;
        else if (controlHeld() && d.y != r1)
            d.x = d.y;
        break;
    case 10:
        changed = dimensionFields({{"R", &d.x, 1, tiny, big},
                                   {"H", &d.y, 1, tiny, big},
                                   {"r", &d.z, 0.05f, 0, big},
                                   {"n", &p.shapeParam, 1, 1, big, 0.05f}});
        break;
    case 11:
        changed = dimensionFields({{"R", &d.x, 1, tiny, big},
                                   {"H", &d.y, 1, tiny, big},
                                   {"l", &p.profile.x, 0.05f, 0, big},
                                   {"r", &d.z, 0.05f, 0, big},
                                   {"n", &p.shapeParam, 1, 1, big, 0.05f}});
        break;
    case 12:
        changed = dimensionFields({{"R", &d.x, 1, tiny, big},
                                   {"H", &d.y, 1, tiny, big},
                                   {"w", &p.profile.x, 0.05f, 0, big},
                                   {"h", &p.profile.y, 0.05f, 0, big},
                                   {"r", &d.z, 0.05f, 0, big},
                                   {"n", &p.shapeParam, 1, 1, big, 0.05f}});
        break;
    case 13: changed = dimensionFields({{"r", &d.x, 1, tiny, big}}); break;
    default: break;
    }
    return changed;
}

// ---- clipping and shell ---------------------------------------------------------------------------

void clipRows(SDFPrimitive& p)
{
    dragFloat3("Clip -", &p.clipMin.x, 0.001f, -1.0f, 1.0f);
    dragFloat3("Clip +", &p.clipMax.x, 0.001f, -1.0f, 1.0f);
    p.orderClipRanges();
}

void clipShellItem(SDFPrimitive& p)
{
    // Kept from before the click, so that the colour pop matches the push even when the item flips
    // the flag.
    const bool onShell = p.clipShell != 0;
    if (onShell)
        ImGui::PushStyleColor(ImGuiCol_Text, CURRENT_CHOICE_COLOUR);
    if (panelItem(" Clip Shell"))
        p.clipShell = onShell ? 0 : 1;
    if (onShell)
        ImGui::PopStyleColor();
    itemTooltip(onShell ? "Apply Clip On Shape" : "Apply Clip On Shell");
}

void shellRows(SDFPrimitive& p, RowCaptions& captions)
{
    buttonRow(p.shellMode,
              {{"Solid", 0, "Solid Volume"}, {"Inner", 1, "Inner Shell"}, {"Outer", 2, "Outer Shell"}, {"Symm", 3, "Symmetric Shell"}},
              ": Shell", captions);
    if (p.shellMode != 0)
        dragFloat("Thickness", p.shellThickness, 0.01f, 0.0001f, 0.001f, 1.0f);
}

void clipAndShell(SDFPrimitive& p, RowCaptions& captions)
{
    const vec3 lowBefore = p.clipMin, highBefore = p.clipMax;
    // The rows follow the order of work: clip then shell, or shell then clip with clipShell set. A
    // click on the item swaps them from the next frame on, as this branch has already been taken.
    if (p.clipShell == 0) {
        clipRows(p);
        clipShellItem(p);
        ImGui::Separator();
        shellRows(p, captions);
    } else {
        shellRows(p, captions);
        ImGui::Separator();
        clipRows(p);
        clipShellItem(p);
    }
    if (controlHeld()) {
        mirrorClipRanges(lowBefore, highBefore, p.clipMin, p.clipMax);
        // clipRows has ordered the ranges already, but mirroring may have written them since.
        p.orderClipRanges();
    }
}

// ---- joint and array ------------------------------------------------------------------------------

void jointRows(SDFPrimitive& p, RowCaptions& captions)
{
    ImGui::Separator();
    buttonRow(p.joint, {{"No", 0, "No Joint"}, {"Round", 1, "Round Pipe"}, {"Quad", 2, "Quad Pipe"}, {"Rhomb", 3, "Rhomb Pipe"}},
              ": Joint", captions);
    if (p.joint != 0)
        dragFloat2("Joint", &p.jointSize.x, 0.0001f, 0.0001f, 1.0f);
}

void arrayRows(SDFPrimitive& p, RowCaptions& captions)
{
    ImGui::Separator();
    buttonRow(p.arrayKind,
              {{"Linear", 1, "Linear Array"},
               {"RotX", 2, "Circular Array (X)"},
               {"RotY", 4, "Circular Array (Y)"},
               {"RotZ", 6, "Circular Array (Z)"}},
              ": Type", captions);
    if (p.arrayKind == SDFPrimitive::LINEAR_ARRAY) {
        int counts[3] = {p.arrayCount[0], p.arrayCount[1], p.arrayCount[2]};
        if (dragInt3("Array", counts, 1.0f)) {
            // The drag works on ints, so the counts are clamped before they are narrowed. A 300
            // becomes 255 and a 0 becomes 1; without the clamp, 300 would wrap to 44 in a uint8_t.
            for (size_t k = 0; k < 3; ++k)
                p.arrayCount[k] = uint8_t(std::clamp(counts[k], 1, MAX_ARRAY_COUNT));
            // Fitted only when a count changes, and before the step field reads arrayStep, which
            // then shows the new value.
            if (controlHeld())
                fitLinearArraySteps(p);
        }
        // The field shows half the stored step: a stored 2.0 appears as 1.0, and a dragged 1.5 is
        // stored as 3.0. Its limits of 0.001 and 10000 therefore stand for stored steps of 0.002
        // and 20000.
        vec3 shown = p.arrayStep * 0.5f;
        if (dragFloat3("Step", &shown.x, 0.001f, 0.001f, 10000.0f))
            p.arrayStep = shown * 2.0f;
        return;
    }
    int count = p.circularCount;
    if (dragInt("Array", count, 1.0f, 1, MAX_ARRAY_COUNT))
        p.circularCount = uint8_t(count);
    // The record holds radians. They are written back only on an edit, since converting there and
    // back each frame could change the last digits and make the commit see a difference. A dragged
    // 90 is stored as about 1.5708.
    float degrees = p.arrayAngle * DEGREES_PER_RADIAN;
    if (dragFloat("Angle", degrees, 360.0f, 1.0f, 1.0f, 360.0f))
        p.arrayAngle = degrees * RADIANS_PER_DEGREE;
    dragFloat("Radius", p.arrayRadius, 0.0f, 0.001f, 0.001f, 10000.0f);
}

// ---- operation and blend --------------------------------------------------------------------------

// The nine buttons with the edit copy's operation checked; answers the code checked after them.
int operationButtons(uint8_t operation)
{
    const std::array<uiButton*, 9> buttons = sdfOperationButtons();
    // The toolbar's buttons are shared, so they are first set to this object's operation; a click
    // while drawing then shows up in the checked button read at the end.
    if (operation < buttons.size())
        buttons[operation]->setChecked(true, true);
    // Their own tooltips give way to the icon previews.
    tooltipsEnabled = !tooltipsEnabled;
    for (size_t code = 0; code < buttons.size(); ++code) {
        auto* button = static_cast<uiImageButton*>(buttons[code]);
        button->drawButton("", ButtonStylePlain, true);
        showTexturePreviewTooltip(button->icon.object, SDF_OPERATION_NAMES[code], true);
        ImGui::SameLine(0, 0);
    }
    tooltipsEnabled = !tooltipsEnabled;
    ImGui::NewLine();
    return lastCheckedOperation(buttons);
}

void operationRow(SDFTool& tool, SDFPrimitive& edited)
{
    ImGui::Separator();
    ImGui::TextUnformatted(" Operation");
    const int chosen = operationButtons(edited.operation);
    if (chosen >= 0 && tool.setSDFOperation(uint8_t(chosen))) {
        // The operation went through its own step: the commit must not take it back.
        edited.operation = tool.primitive.operation;
        // If the operation's step changed these two as well, stale values in the copy would count
        // as an edit in the commit.
        edited.priority = tool.primitive.priority;
        edited.groupCount = tool.primitive.groupCount;
    }
}

void blendRows(SDFPrimitive& p, RowCaptions& captions)
{
    ImGui::Separator();
    // Codes 7 and 8 are Inflate and Deflate: they offer no blend kinds but show the falloff
    // whatever the stored blend is. For the others Sharp, code 0, hides it.
    const bool inflating = p.operation == 7 || p.operation == 8;
    if (!inflating)
        buttonRow(p.blend, {{"Sharp", 0, "Sharp"}, {"Fillet", 1, "Fillet"}, {"Chamfer", 2, "Chamfer"}}, ": Blend", captions);
    if (inflating || p.blend != 0)
        dragFloat2("Falloff", &p.falloff.x, 0.001f, 0.0f, 1.0f);
}

} // namespace

std::string sdfShapePreview(int code)
{
    for (const SDFShapeChoice& choice : SDF_SHAPE_CHOICES)
        if (choice.code == code)
            return choice.name;
    return std::to_string(code);
}

std::array<uiButton*, 9> sdfOperationButtons()
{
    UI& ui = UI::instance();
    // The position is the operation code, and operationButtons and lastCheckedOperation use it as
    // such, so this order has to match SDF_OPERATION_NAMES.
    return {ui.SDFNOOP, ui.SDFAdd, ui.SDFAvoid, ui.SDFPush, ui.SDFSub, ui.SDFInt, ui.SDFPaint, ui.SDFInflate, ui.SDFDeflate};
}

int lastCheckedOperation(const std::array<uiButton*, 9>& buttons)
{
    int chosen = -1;
    // The loop does not stop at the first hit: with codes 1 and 4 checked it answers 4. Null
    // entries are skipped.
    for (size_t code = 0; code < buttons.size(); ++code)
        if (buttons[code] && buttons[code]->isChecked())
            chosen = int(code);
    return chosen;
}

void keepArraySpacing(const SDFPrimitive& before, SDFPrimitive& edited)
{
    const dvec3 oldSize = before.localBounds().size(), newSize = edited.localBounds().size();
    // Keeps size times value constant: a step of 1 on an axis growing from 2 to 4 becomes 0.5, as
    // 2 * 1 equals 4 * 0.5. The size test keeps the division away from zero.
    const auto ratio = [&](int axis, float& value) {
        if (oldSize[axis] >= MIN_RESCALE_SIZE && newSize[axis] >= MIN_RESCALE_SIZE)
            value = float(value * oldSize[axis] / newSize[axis]);
    };
    if (edited.hasLinearArray()) {
        for (int axis = 0; axis < 3; ++axis)
            if (edited.arrayCount[size_t(axis)] > 1)
                ratio(axis, edited.arrayStep[axis]);
    } else if (edited.hasCircularArray()) {
        const int axis = edited.arrayKind == 2 ? 1 : edited.arrayKind == 4 ? 2 : edited.arrayKind == 6 ? 0 : -1;
        if (axis >= 0)
            ratio(axis, edited.arrayRadius);
    }
}

void fitLinearArraySteps(SDFPrimitive& edited)
{
    const dvec3 S = edited.bounds(true, true).size(), B = edited.localBounds().size();
    const vec3 c = edited.arrayCenterOffset();
    for (int axis = 0; axis < 3; ++axis) {
        // Besides leaving out axes with a single copy, these tests guard the divisions below
        // against a size near zero and an offset of zero.
        if (edited.arrayCount[size_t(axis)] < 2 || B[axis] < MIN_RESCALE_SIZE || c[axis] <= 0.0f)
            continue;
        // An outer size of 2.2 over a local size of 2.0 with an offset of 0.5 gives (1.1 - 1) /
        // 0.5 = 0.2. Equal sizes give 0, which the test below rejects, so the old step stays.
        const double v = (S[axis] / B[axis] - 1.0) / double(c[axis]);
        if (v > 0.0)
            edited.arrayStep[axis] = float(v);
    }
}

void commitSDFParameters(SDFTool& tool, const SDFPrimitive& edited, bool modifyLinked)
{
    const std::deque<int> changed = edited.differences(tool.primitive);
    if (changed.empty())
        return;
    const std::deque<uint8_t> mask(changed.begin(), changed.end());
    // Read before the loop: writing the edit may change the tool's own shape, and linked copies
    // still holding the old one would then fail the comparison.
    const uint8_t shape = tool.primitive.shape;
    History& history = History::instance();
    history.openGroup("SDF Parameters", true);
    // Pushed before any record is written, while the tool still holds its old values.
    history.pushCommand(new CommandSDFParametersMask(&tool, mask));
    if (modifyLinked) {
        for (Tool* member : Scene::linkedTools(&tool, true)) {
            auto* sdf = static_cast<SDFTool*>(member);
            // Copies of another shape are passed over, as the same dimension fields would mean
            // something else there.
            if (sdf->primitive.shape == shape)
                sdf->saveParameters(mask, edited);
        }
    } else {
        tool.saveParameters(mask, edited);
    }
    history.closeGroup();
}

void drawSDFObjectPanel(SDFTool& tool, int& sectionCounter)
{
    if (!sectionHeader(sectionCounter, "Parameters##sdf"))
        return;
    if (tool.isSelected())
        ImGui::Checkbox("Modify Linked Objects", &gModifyLinkedSDF);
    SDFPrimitive edited = tool.primitive;
    RowCaptions captions;
    shapeCombo(edited);
    // tool.primitive is still the record from before this frame's edits, so the ratio covers just
    // this frame's change of size.
    if (shapeDimensions(edited))
        keepArraySpacing(tool.primitive, edited);
    ImGui::Separator();
    clipAndShell(edited, captions);
    jointRows(edited, captions);
    arrayRows(edited, captions);
    // Comes before the blend rows, which read the operation just chosen, and before the commit,
    // which has to find it in the copy.
    operationRow(tool, edited);
    blendRows(edited, captions);
    commitSDFParameters(tool, edited, gModifyLinkedSDF);
    accordionSectionEndA(sectionCounter);
}

void drawSDFPanel(ObjectPanel& panel)
{
    if (auto* sdf = dynamic_cast<SDFTool*>(&panel.tool))
        drawSDFObjectPanel(*sdf, panel.sectionCounter);
}

} // namespace tav
