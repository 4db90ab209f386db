// "Parameters##constraint": a joint's start placement, its limits by kind, and its motor. The
// limit and motor values live in the parameters both ends share and change in place; the physics
// step takes them up.

#include "InputNames.h"
#include "OpenGL/Gui/DragFields.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/ObjectWindow/LinkedEdits.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ObjectPanels.h"
#include "OpenGL/ObjectWindow/ObjectPanels/PanelItems.h"
#include "Scene/Tools/Physics/Constraint.h"

#include <imgui.h>

namespace tav {

namespace {

float limitDragSpeed() { return dragSpeed(1.0f, 10.0f, 0.1f); }

// An on switch and the (lower, upper) pair of one limit record, written back every frame.
void drawLimitRecord(const char* onLabel, const char* rangeLabel, ConstraintLimit& limit)
{
    bool on = limit.on;
    ImGui::Checkbox(onLabel, &on);
    // dragFloat2 edits two adjacent floats, so the bounds pass through an array: index 0 is the
    // lower one, index 1 the upper.
    float range[2] = {limit.lower, limit.upper};
    dragFloat2(rangeLabel, range, limitDragSpeed(), -360.0f, 360.0f, "%.3f");
    limit.on = on;
    limit.lower = range[0];
    limit.upper = range[1];
}

// Draws the motor's switch, velocity, control input and force. Unlike the limit record, the
// switch, velocity and force are written back only when their widget reports an edit, so an
// untouched field leaves the shared value alone.
void drawMotor(ConstraintMotor& motor)
{
    // Opens the header by default only while ImGui has no stored state for it; afterwards the
    // user's choice holds.
    ImGui::SetNextItemOpen(true, ImGuiCond_FirstUseEver);
    if (!ImGui::CollapsingHeader("Motor"))
        return;
    bool on = motor.on;
    if (ImGui::Checkbox("On##Motor", &on))
        motor.on = on;
    ImGui::Separator();
    float velocity = motor.velocity;
    // The result is kept so that noteObjectWindowItem directly follows the drag field, whether or
    // not the value was edited.
    const bool edited =
        dragFloat("Velocity", velocity, 5.0f, dragSpeed(0.01f, 0.1f, 0.001f), -10000.0f, 10000.0f, "%.4f");
    noteObjectWindowItem("Velocity");
    if (edited)
        motor.velocity = velocity;
    nameCombo("Control", gamepadInputNames, GAMEPAD_INPUT_COUNT, motor.controlInput);
    noteObjectWindowItem("Control");
    ImGui::Separator();
    float force = motor.force;
    if (dragFloat("Force", force, 1000.0f, dragSpeed(1.0f, 10.0f, 0.1f), 0.0f, 1000000.0f, "%.4f"))
        motor.force = force;
}

} // namespace

void drawConstraintPanel(ObjectPanel& panel)
{
    auto* constraint = dynamic_cast<Constraint*>(&panel.tool);
    // Returns before the nested header colours are pushed; past this point the push and the pop
    // must stay paired.
    if (!sectionHeader(panel, "Parameters##constraint"))
        return;
    pushNestedHeaderColours();
    if (constraint) {
        if (constraint->isSelected())
            ImGui::Checkbox("Modify Linked Objects", &gModifyLinkedConstraints);
        // Held while the section draws: the handle keeps the shared record alive.
        const Shared<ConstraintParams> params = constraint->params();
        // With the flag on and three joints linked, editLinked saves all three start placements in
        // one history group; a single joint is saved without a group. The callback receives a
        // plain Tool, hence the second cast.
        if (panelItem(" Set Start Transform"))
            editLinked(gModifyLinkedConstraints, constraint, true, "Constraint Set Start", false, [](Tool& tool) {
                if (auto* end = dynamic_cast<Constraint*>(&tool))
                    end->saveStartTransform();
            });
        ImGui::Separator();
        if (params) {
            ConstraintParams& p = *params.object;
            // The index picks the axis record: a hinge or slider uses limit 2 and motor 2, while a
            // plane joint uses limits 0 and 1 for X and Y and again motor 2. Other kinds show no
            // limits or motor.
            if (constraint->kind == JointHinge || constraint->kind == JointSlider) {
                ImGui::SetNextItemOpen(true, ImGuiCond_FirstUseEver);
                if (ImGui::CollapsingHeader("Limits"))
                    drawLimitRecord("On##Limits", "Limits", p.limits[2]);
                ImGui::Separator();
                drawMotor(p.motors[2]);
            } else if (constraint->kind == JointPlane) {
                ImGui::SetNextItemOpen(true, ImGuiCond_FirstUseEver);
                if (ImGui::CollapsingHeader("Linear Limits")) {
                    drawLimitRecord("X.On##Limits", "X.Limits", p.limits[0]);
                    drawLimitRecord("Y.On##Limits", "Y.Limits", p.limits[1]);
                }
                ImGui::Separator();
                drawMotor(p.motors[2]);
            }
        }
    }
    popNestedHeaderColours();
    sectionEnd(panel);
}

} // namespace tav
