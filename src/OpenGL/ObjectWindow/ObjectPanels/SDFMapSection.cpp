/*
 * Draws the parameter section of an SDF map tool and records its edits in the history. The fields
 * write straight into the tool's parameters; a copy taken beforehand supplies the old clip values
 * for mirroring and the old state for the command. A frame that changes nothing pushes nothing.
 */
#include "KeyboardState.h"
#include "OpenGL/Gui/DragFields.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ClipMirroring.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ObjectPanels.h"
#include "OpenGL/ObjectWindow/ObjectPanels/PanelItems.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ParameterSections.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Tools/SDFTool/SDFCommands.h"
#include "Scene/Tools/SDFTool/SDFMapTool.h"

namespace tav {

void drawSDFMapSection(SDFMapTool& tool, int& sectionCounter)
{
    if (!sectionHeader(sectionCounter, "Parameters##sdfmap"))
        return;
    SDFMapParameters& values = tool.parameters;
    const SDFMapParameters before = values;
    dragFloat("Scale", values.scale, 1.0f, 0.001f, 0.001f, 1000.0f);
    dragFloat3("Clip -", &values.clipMin.x, 0.001f, -1.0f, 1.0f);
    dragFloat3("Clip +", &values.clipMax.x, 0.001f, -1.0f, 1.0f);
    if (keyboardState.held(KeyControl))
        mirrorClipRanges(before.clipMin, before.clipMax, values.clipMin, values.clipMax);
    // Ordering comes after mirroring, which may write the ranges again, and before the comparison,
    // so that the command is decided on the final values.
    tool.orderClipRanges();
    if (before.firstDifference(values) != -1)
        History::instance().pushCommand(new CommandSDFMapSave(&tool, before));
    accordionSectionEndA(sectionCounter);
}

void drawSDFMapPanel(ObjectPanel& panel)
{
    if (auto* map = dynamic_cast<SDFMapTool*>(&panel.tool))
        drawSDFMapSection(*map, panel.sectionCounter);
}

} // namespace tav
