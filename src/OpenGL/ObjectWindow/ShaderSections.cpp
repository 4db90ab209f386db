/*
 * Draws the export section of an SDF tree and the code section of an SDF map, and adapts both to
 * the window's panel calls. The panel entries cast the tool and pass on the shared section
 * counter, which the accordion header and section end both take. A click only prepares work: the
 * export stores text and queues an action, while the code item requests a recompile and raises the
 * editor flag.
 */
#include "OpenGL/ObjectWindow/ShaderSections.h"

#include "OpenGL/Editors/CodeWindowParts.h"
#include "OpenGL/Editors/ShaderLayerEditorText.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ObjectPanels.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/Toolbar/UIFileActions.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/Tools/SDFTool/SDFMapTool.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <imgui.h>

#include <cfloat>

namespace tav {

namespace {

constexpr const char* SHADERTOY_EXPORT_TOOLTIP =
    "Saves SDF data to clipboard. Paste it in the Common tab of the Shadertoy Url "
    "that will open and overwrite the existing text. Fork the new Shadertoy, "
    "compile and share!";

void trimMapCodeEnd(std::string& text)
{
    // Text of blanks alone finds no last character and is erased from 0, leaving it empty; "a;"
    // followed by newlines is cut from index 2.
    const size_t end = text.find_last_not_of(" \t\r\n");
    text.erase(end == std::string::npos ? 0 : end + 1);
}

// A row across the window that reads like a menu entry, left-aligned, and leaves the window open.
bool sectionMenuButton(const char* label) { return ImGui::Button(label, ImVec2(-FLT_MIN, 0)); }

} // namespace

// Blanks count as code here, so the label shows {..} until a click trims them away.
const char* sdfMapCodeLabel(const std::string& code) { return code.empty() ? " Code {}" : " Code {..}"; }

void drawSdfExportSection(int& counter, SDFTool& tool, UIAction exportAction)
{
    // The fast test comes first, so a tool in another mode draws no header at all.
    if (!tool.isFast() || !accordionHeaderA(counter, "Shader"))
        return;
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0, 0.5f));
    if (sectionMenuButton(" Export to Shadertoy")) {
        // Stored before the action is queued, so the text is in place whenever the action runs.
        UI::instance().pendingClipboardText = tool.groupRoot->exportShadertoyCommon();
        uiActionQueue.push_back(exportAction);
    }
    ImGui::PopStyleVar();
    itemTooltip(SHADERTOY_EXPORT_TOOLTIP, 25);
    accordionSectionEndA(counter);
}

void drawSdfMapShaderSection(int& counter, SDFMapTool& tool, bool& editorOpen)
{
    if (!accordionHeaderA(counter, "Shader"))
        return;
    ObjectShader& shader = tool.objectShader;
    // The number of pushed colours depends on the callee, so it is kept and handed to
    // PopStyleColor to balance the stack.
    const int compileColours = pushCompileResultColours(shader.compileResult);
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0, 0.5f));
    if (sectionMenuButton(sdfMapCodeLabel(tool.code))) {
        trimMapCodeEnd(tool.code);
        shader.requestRecompile();
        editorOpen = true;
    }
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(compileColours);
    ImGui::Checkbox("Use Custom Shader", &shader.enabled);
    accordionSectionEndA(counter);
}

// The object window's two entries for these sections.
void drawShadertoyExportPanel(ObjectPanel& panel)
{
    // A tool of another class fails the cast and draws nothing.
    if (auto* sdf = dynamic_cast<SDFTool*>(&panel.tool))
        drawSdfExportSection(panel.sectionCounter, *sdf, openShadertoyExport);
}

void drawSDFMapCodePanel(ObjectPanel& panel)
{
    if (auto* map = dynamic_cast<SDFMapTool*>(&panel.tool))
        drawSdfMapShaderSection(panel.sectionCounter, *map, panel.widget.sdfMapShaderEditorOpen);
}

} // namespace tav
