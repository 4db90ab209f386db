/*
 * Draws the panel of a swept shape: a section for its axis curve, an optional twist field, and a
 * section for its section curve. drawAxisSectionPanel gathers the point and segment counts and
 * hands them to drawAxisSections, which can also be called with counts from elsewhere. One section
 * counter runs by reference through all the headers. Unique and Subdivide only store the curve's
 * number and queue an action, which reads that number later.
 */
#include "OpenGL/Gui/DragFields.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/ObjectWindow/ObjectMenuActions.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ObjectPanels.h"
#include "OpenGL/ObjectWindow/ObjectPanels/PanelItems.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ParameterSections.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Elements/AxisSection.h"
#include "Scene/ToolTree/Tool.h"

#include <imgui.h>

#include <algorithm>
#include <climits>
#include <string>

namespace tav {

namespace {

constexpr ImU32 CURVE_HEADER_COLOUR = 0xFF111111;

// Clamps before narrowing, so that a count above INT32_MAX shows as INT32_MAX instead of a
// negative number.
int32_t countOf(size_t n) { return int32_t(std::min<size_t>(n, INT32_MAX)); }

// A curve's header with its counts when open, then its Unique and Subdivide items for that curve.
void curveSection(const char* header, int part, int32_t vertices, int32_t edges, int& sectionCounter)
{
    for (ImGuiCol colour : {ImGuiCol_Header, ImGuiCol_HeaderHovered, ImGuiCol_HeaderActive})
        ImGui::PushStyleColor(colour, CURVE_HEADER_COLOUR);
    const bool open = sectionHeader(sectionCounter, header);
    // The count matches the three colours pushed above; popping here keeps the dark colour off the
    // section's content.
    ImGui::PopStyleColor(3);
    if (open) {
        ImGui::Text(" Verts    : %d", vertices);
        ImGui::Text(" Edges    : %d", edges);
        accordionSectionEndA(sectionCounter);
    }
    // ImGui hides the text after ## but uses it for the ID, so the two Unique and two Subdivide
    // items stay distinct.
    const std::string suffix = part == 1 ? "##Axis" : "##Section";
    if (panelItem((" Unique" + suffix).c_str())) {
        gUniqueTarget = part;
        uiActionQueue.push_back(objectMenuUnique);
    }
    if (panelItem((" Subdivide" + suffix).c_str())) {
        // Must be set before the queued action runs: subdivideAxisSection takes 1 as the axis and
        // 2 as the section while the object editor is open.
        gUniqueTarget = part;
        uiActionQueue.push_back(objectMenuSubdivide);
    }
}

} // namespace

void drawAxisSections(Tool& tool, AxisSection& swept, const SweptCurveCounts& counts, int& sectionCounter)
{
    curveSection("AXIS", 1, counts.axisVertices, counts.axisEdges, sectionCounter);
    const int kind = swept.Type();
    // A shape that is neither kind of tube gets the twist field only when its tool is array-like.
    if ((kind == ElementKindTube || kind == ElementKindSolidTube || tool.isArrayLike()) && swept.axis) {
        if (sectionHeader(sectionCounter, "Params")) {
            if (dragFloat("Twist", swept.axis->twist, 0.0f, 0.01f, -10000.0f, 10000.0f))
                swept.axis->changed(0);
            accordionSectionEndA(sectionCounter);
        }
    }
    curveSection("SECTION", 2, counts.sectionVertices, counts.sectionEdges, sectionCounter);
}

void drawAxisSectionPanel(ObjectPanel& panel)
{
    auto* swept = dynamic_cast<AxisSection*>(panel.tool.element());
    if (!swept)
        return;
    SweptCurveCounts counts;
    if (swept->axis) {
        counts.axisVertices = countOf(swept->axis->points.size());
        counts.axisEdges = countOf(swept->axis->segments.size());
    }
    if (swept->section) {
        counts.sectionVertices = countOf(swept->section->points.size());
        counts.sectionEdges = countOf(swept->section->segments.size());
    }
    drawAxisSections(panel.tool, *swept, counts, panel.sectionCounter);
}

} // namespace tav
