// The object window's entries for the sections of ParameterSections.h and SDFObjectPanel.h: each
// finds the kind of tool or element its section edits and draws it on the window's counter.

#include "OpenGL/Widget/GLWidget.h"
#include "OpenGL/Widget/ObjectPanels/ObjectPanels.h"
#include "OpenGL/Widget/ObjectPanels/ParameterSections.h"
#include "OpenGL/Widget/ObjectPanels/SDFObjectPanel.h"
#include "Scene/Elements/AxisSection.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Tools/Gear.h"
#include "Scene/Tools/SDFTool/SDFMapTool.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <algorithm>
#include <climits>

namespace tav {

namespace {

// Caps the count at INT32_MAX, so a larger size cannot turn negative in the conversion.
int32_t curveCount(size_t n) { return int32_t(std::min<size_t>(n, INT32_MAX)); }

} // namespace

// Needs no cast, as the section takes any tool; the editor's open flag belongs to the widget and
// is handed on for the section to use.
void drawObjectShaderPanel(ObjectPanel& panel)
{
    drawObjectShaderSection(panel.tool, panel.sectionCounter, panel.widget.objectShaderEditorOpen);
}

// The cast decides whether the section applies: for a tool of another kind nothing is drawn and
// the counter is not passed on. The map and gear panels work the same way.
void drawSDFPanel(ObjectPanel& panel)
{
    if (auto* sdf = dynamic_cast<SDFTool*>(&panel.tool))
        drawSDFObjectPanel(*sdf, panel.sectionCounter);
}

void drawSDFMapPanel(ObjectPanel& panel)
{
    if (auto* map = dynamic_cast<SDFMapTool*>(&panel.tool))
        drawSDFMapSection(*map, panel.sectionCounter);
}

void drawGearPanel(ObjectPanel& panel)
{
    if (auto* gear = dynamic_cast<Gear*>(&panel.tool))
        drawGearSection(*gear, panel.sectionCounter);
}

void drawMaterialPanel(ObjectPanel& panel) { drawMaterialSection(panel.tool, panel.sectionCounter); }

// Tests the tool's element rather than the tool itself, and draws nothing when there is no element
// or it is of another kind.
void drawAxisSectionPanel(ObjectPanel& panel)
{
    auto* swept = dynamic_cast<AxisSection*>(panel.tool.element());
    if (!swept)
        return;
    // The axis and the section curve may each be missing; their counts are then not filled in
    // here, and the section is still drawn.
    SweptCurveCounts counts;
    if (swept->axis) {
        counts.axisVertices = curveCount(swept->axis->points.size());
        counts.axisEdges = curveCount(swept->axis->segments.size());
    }
    if (swept->section) {
        counts.sectionVertices = curveCount(swept->section->points.size());
        counts.sectionEdges = curveCount(swept->section->segments.size());
    }
    drawAxisSections(panel.tool, *swept, counts, panel.sectionCounter);
}

} // namespace tav
