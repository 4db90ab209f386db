/*
 * Draws a gear's parameters and turns an edit into an undo step. A snapshot is taken before the
 * fields are drawn, and finishGearEdit either pushes it to the history or lets it go when nothing
 * happened. Changed parameters queue a mesh rebuild, while inverting the radii calls the gear
 * directly.
 */
#include "OpenGL/Gui/DragFields.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/ObjectWindow/ObjectMenuActions.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ObjectPanels.h"
#include "OpenGL/ObjectWindow/ObjectPanels/PanelItems.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ParameterSections.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Tools/Gear.h"

#include <imgui.h>

#include <memory>

namespace tav {

void finishGearEdit(Gear& gear, std::unique_ptr<CommandGearSave> snapshot, bool changed, bool invert)
{
    if (!changed && !invert)
        return;
    History::instance().pushCommand(std::move(snapshot));
    // Inverting takes precedence: if a field changed in the same frame, one snapshot covers both
    // and no rebuild is queued.
    if (invert)
        gear.flipProfile();
    else
        uiActionQueue.push_back(objectMenuRebuildGear);
}

void drawGearSection(Gear& gear, int& sectionCounter)
{
    if (!sectionHeader(sectionCounter, "Parameters##gear"))
        return;
    // Must come before the fields, which write straight into the gear.
    auto snapshot = std::make_unique<CommandGearSave>(&gear);
    bool changed = dragInt("N", gear.teeth, 1.0f, 3, Gear::MAX_TEETH);
    // The call stands left of ||, so the field is drawn even when an earlier one has changed.
    changed = dragFloat("Ri", gear.innerRadius, 0.8f, 0.01f, 0.0001f, 10.0f) || changed;
    changed = dragFloat("Rm", gear.middleRadius, 0.95f, 0.01f, 0.0001f, 10.0f) || changed;
    changed = dragFloat("Re", gear.outerRadius, 1.05f, 0.01f, 0.0001f, 10.0f) || changed;
    changed = dragFloat("H", gear.height, 0.2f, 0.01f, 0.01f, 10.0f) || changed;
    changed = dragFloat("A", gear.angle, 0.0f, 0.5f, -90.0f, 90.0f) || changed;
    const bool invert = panelItem(" Invert radii");
    finishGearEdit(gear, std::move(snapshot), changed, invert);
    accordionSectionEndA(sectionCounter);
}

void drawGearPanel(ObjectPanel& panel)
{
    if (auto* gear = dynamic_cast<Gear*>(&panel.tool))
        drawGearSection(*gear, panel.sectionCounter);
}

} // namespace tav
