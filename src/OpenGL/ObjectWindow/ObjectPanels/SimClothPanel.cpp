// "Parameters##simcloth": a simulated cloth's settings, written straight into the element, which
// the solver reads at its next step; and its reference shape.

#include "OpenGL/Gui/DragFields.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ObjectPanels.h"
#include "OpenGL/ObjectWindow/ObjectPanels/PanelItems.h"
#include "Scene/Elements/Mesh/Cloth/SimCloth.h"
#include "Scene/ToolTree/Tool.h"

#include <imgui.h>

#include <algorithm>

namespace tav {

namespace {

constexpr float CHECKBOX_SPACING = 4.0f;
// The position in this list is the value stored in selfCollision: 0, 1 or 2. The count of 3 given
// to nameCombo has to follow its length.
const char* const SELF_COLLISION_NAMES[] = {"None", "Single Step", "Multi Step"};

void checkboxAfter(const char* label, bool& value)
{
    ImGui::SameLine(0.0f, CHECKBOX_SPACING);
    ImGui::Checkbox(label, &value);
}

void drawGravity(SimCloth& cloth)
{
    if (!ImGui::CollapsingHeader("Gravity##SimCloth"))
        return;
    dragFloat("##gravity mag", cloth.gravity, 10.0f, 0.1f, -30.0f, 30.0f, "%.3f");
    // Has to come straight after the drag, since it reads the rectangle of the last item drawn.
    noteObjectWindowItem("##gravity mag");
    itemTooltip("Gravity magnitude");
    checkboxAfter("On##gravity", cloth.gravityOn);
    const float down[3] = {0.0f, -1.0f, 0.0f};
    // The components are stored as dragged; nothing here brings the direction to unit length.
    dragFloat3("Direction##gravity", &cloth.gravityDirection.x, down, 0.1f, -2.0f, 2.0f, "%.3f");
    itemTooltip("Gravity direction");
    ImGui::Separator();
}

// One row holds two values with different limits but a single range, so the magnitude is capped
// afterwards: a drag to (3, 5) stores (1, 5). The fields work on a copy, and the jitter is written
// only on an edit.
void drawJitter(const char* label, vec2& jitter, const char* tooltip, const char* switchLabel, bool& on)
{
    const float defaults[2] = {0.1f, 1.0f};
    float values[2] = {jitter.x, jitter.y};
    // Magnitude within 0 to 1, frequency within 0 to 10.
    if (dragFloat2(label, values, defaults, 0.01f, 0.0f, 10.0f, "%.3f"))
        jitter = vec2(std::min(values[0], 1.0f), values[1]);
    itemTooltip(tooltip);
    checkboxAfter(switchLabel, on);
}

void drawWind(SimCloth& cloth)
{
    if (!ImGui::CollapsingHeader("Wind##SimCloth"))
        return;
    dragFloat("##wind mag", cloth.wind, 10.0f, 0.1f, -10.0f, 10.0f, "%.3f");
    itemTooltip("Wind magnitude");
    checkboxAfter("On##wind", cloth.windOn);
    const float along[3] = {1.0f, 0.0f, 0.0f};
    dragFloat3("Direction##wind", &cloth.windDirection.x, along, 0.1f, -2.0f, 2.0f, "%.3f");
    itemTooltip("Wind direction");
    drawJitter("##wind mag jitter", cloth.windJitter, "Wind magnitude jitter (mag / freq)", "Jitter",
               cloth.windJitterOn);
    drawJitter("##wind dir jitter", cloth.windDirectionJitter, "Wind direction jitter (mag / freq)",
               "Direction Jitter##wind", cloth.windDirectionJitterOn);
    ImGui::Separator();
}

// Shows one bit of a mask as a checkbox and leaves the others alone. With the mask at 5, ticking
// bit 2 gives 7, and then clearing bit 1 gives 6.
void attachBox(const char* label, uint8_t& mask, uint8_t bit)
{
    bool on = (mask & bit) != 0;
    const bool toggled = ImGui::Checkbox(label, &on);
    noteObjectWindowItem(label);
    if (toggled)
        mask = on ? uint8_t(mask | bit) : uint8_t(mask & ~bit);
}

} // namespace

void drawSimClothPanel(ObjectPanel& panel)
{
    if (!sectionHeader(panel, "Parameters##simcloth"))
        return;
    // An element that is no cloth, or none at all, leaves the section empty; it is still ended
    // below because its header opened it.
    if (auto* cloth = dynamic_cast<SimCloth*>(panel.tool.element())) {
        // The checkbox works on a copy, so that a click reaches the cloth through setSimulate and
        // not as a bare change of the flag.
        bool simulate = cloth->simulateOn;
        ImGui::Checkbox("Simulate", &simulate);
        noteObjectWindowItem("Simulate");
        // Kept in step every frame, but set only on a difference: switching off restarts the
        // simulation, and a cloth too large to simulate warns at each attempt.
        const bool inSet = SimCloth::simulated().count(cloth) != 0;
        // The first test catches a click. The second catches a cloth whose flag and presence in
        // the simulated set disagree without one, such as a flag that is on while the set lacks
        // the cloth.
        if (simulate != cloth->simulateOn || simulate != inSet)
            cloth->setSimulate(simulate);
        drawGravity(*cloth);
        drawWind(*cloth);
        dragFloat("Damping", cloth->damping, 0.01f, 0.001f, 0.0f, 1.0f, "%.3f");
        // Six decimals, as the default of 0.00001 would read 0.000 with the three used for the
        // other fields.
        dragFloat("Compliance", cloth->compliance, 0.00001f, 0.000001f, 0.0f, 100000.0f, "%.6f");
        dragFloat("##Pressure multiplier", cloth->pressure, 1.0f, 0.01f, 0.01f, 10000.0f, "%.3f");
        itemTooltip("Internal Pressure");
        checkboxAfter("Pressure", cloth->pressureOn);
        ImGui::Separator();
        dragFloat("##Thickness", cloth->thickness, 0.01f, 0.001f, 0.0f, 1.0f, "%.3f");
        itemTooltip("Thickness");
        checkboxAfter("Colliders", cloth->collidersOn);
        nameCombo("Self-collision", SELF_COLLISION_NAMES, 3, cloth->selfCollision);
        ImGui::Separator();
        if (ImGui::CollapsingHeader("Attached##SimCloth")) {
            // 1, 2 and 4 are separate bits of one mask, so the three can be combined freely.
            attachBox("Red##attach", cloth->attachMask, 1);
            attachBox("Sharp##attach", cloth->attachMask, 2);
            attachBox("Border##attach", cloth->attachMask, 4);
        }
        ImGui::Separator();
        if (panelItem(" Reset To Reference"))
            cloth->resetSimulation();
        if (panelItem(" Set Reference To Current"))
            cloth->resetReferenceFromPositions();
    }
    sectionEnd(panel);
}

} // namespace tav
