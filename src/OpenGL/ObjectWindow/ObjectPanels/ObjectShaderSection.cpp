/*
 * Draws the custom shader section of a tool and shows the outcome of the last compile in its
 * colour and label. The widgets edit the tool's ObjectShader in place, and choosing the code item
 * raises the caller's editor flag, which drawObjectShaderPanel takes from the viewport widget.
 */
#include "OpenGL/Gui/DragFields.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ObjectPanels.h"
#include "OpenGL/ObjectWindow/ObjectPanels/PanelItems.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ParameterSections.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/ToolTree/Tool.h"

#include <imgui.h>

#include <string>

namespace tav {

namespace {

constexpr ImU32 COMPILED_COLOUR = 0xFF00FF00;
constexpr ImU32 FAILED_COLOUR = 0xFF0000FF;

} // namespace

void drawObjectShaderSection(Tool& tool, int& sectionCounter, bool& editorOpen)
{
    ObjectShader& shader = tool.objectShader;
    // -1 stands for no compile yet and 1 for success; any other value counts as failed.
    const bool compiled = shader.compileResult != -1;
    const bool compiledOk = shader.compileResult == 1;
    // Pushed before the header so that the header is coloured as well as the code item.
    if (compiled)
        ImGui::PushStyleColor(ImGuiCol_Text, compiledOk ? COMPILED_COLOUR : FAILED_COLOUR);
    const bool open = sectionHeader(sectionCounter, "Shader");
    if (open) {
        std::string label = std::string(" Code ") + (shader.isEmpty() ? "{}" : "{..}");
        if (compiled)
            label += compiledOk ? " (OK)" : " (Errors)";
        if (panelItem(label.c_str())) {
            shader.normalizeCode();
            shader.markChanged();
            editorOpen = true;
        }
    }
    // Popped before the early return, so a closed section leaves the colour stack balanced too,
    // and the fields below keep the normal text colour.
    if (compiled)
        ImGui::PopStyleColor();
    if (!open)
        return;
    ImGui::Checkbox("Use Custom Shader", &shader.enabled);
    dragInt("Instances", shader.instances, 1.0f, 1, ObjectShader::MAX_INSTANCES);
    accordionSectionEndA(sectionCounter);
}

void drawObjectShaderPanel(ObjectPanel& panel)
{
    drawObjectShaderSection(panel.tool, panel.sectionCounter, panel.widget.objectShaderEditorOpen);
}

} // namespace tav
