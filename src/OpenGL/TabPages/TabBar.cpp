#include "OpenGL/TabPages/TabBar.h"

#include "Animation/Animation.h"
#include "OpenGL/Editors/ResourceChoosers.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Gui/DragFields.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/TabPages/TabPageParts.h"
#include "OpenGL/Toolbar/UI.h"

#include <imgui.h>

#include <string>

namespace tav {

namespace {

constexpr float TAB_BAR_WIDTH = 180.0f;

// A line under the row above it: the separator, with the cursor 1 pixel below it.
void underline()
{
    const float y = ImGui::GetCursorPosY();
    ImGui::Separator();
    ImGui::NewLine();
    ImGui::SetCursorPosY(y + 1.0f);
}

// An integer setting in a float drag: an edit stores the value truncated.
bool dragCount(const char* label, int32_t& count, float defaultValue, float min, float max)
{
    float value = float(count);
    const bool edited = dragFloat(label, value, defaultValue, dragSpeed(1.0f, 10.0f, 0.1f), min, max, "%.0f");
    recordControlRect(label);
    if (!edited)
        return false;
    count = int32_t(value);
    return true;
}

// The standalone choosers of what the program has loaded: a chosen include opens in its window;
// a texture has no slot to go to.
void drawStandaloneChoosers()
{
    if (ImGui::Button("Textures##InTab"))
        ImGui::OpenPopup("pTextures");
    recordControlRect("Textures##InTab");
    int32_t noSlotRequest = NO_TEXTURE_REQUEST;
    drawTextureManager(nullptr, noSlotRequest, -1, "");
    if (ImGui::Button("Includes##InTab"))
        ImGui::OpenPopup("pIncludes");
    recordControlRect("Includes##InTab");
    drawIncludeManager(nullptr, nullptr);
}

void drawShadersHeader(UI& ui)
{
    drawInPlace({ui.ObjectShadersActive, ui.ShaderLayersActive, ui.ResetAllCustomShaderLayers});
    drawStandaloneChoosers();
    Rendering& rendering = Rendering::instance();
    dragCount("SDF Iter", rendering.SDFIterations, 100.0f, 2.0f, 300.0f);
    itemTooltip(sdfIterationsTooltip(rendering.realSDFIterations()));
    dragFloat("SDF Step", rendering.SDFStep, 1.0f, dragSpeed(0.001f, 0.01f, 0.0001f), 0.1f, 1.0f, "%.3f");
    recordControlRect("SDF Step");
    itemTooltip("SDF Raymarching Step");
    dragCount("SDF Segs", rendering.SDFSegments, 8.0f, 1.0f, 64.0f);
    itemTooltip(sdfSegmentsTooltip(rendering.SDFSegments));
}

// The playback buttons show the animation's state; playing backwards is not offered.
void drawAnimateHeader(UI& ui)
{
    const Animation& animation = Animation::instance();
    ui.AnimateLoop->checked = animation.looping;
    ui.AnimatePlay->checked = animation.playing;
    ui.AnimatePause->checked = !animation.playing;
    ui.AnimatePlayReverse->enabled = false;
    drawInPlace({ui.AddKeyFrame, ui.SetKeyFrame, ui.ClearAnimation});
    ui.playbackBar->draw();
    ImGui::NewLine();
}

// The header of the checked tab; false for a tab without one.
bool drawTabHeader(UI& ui)
{
    if (ui.ShadersTab->checked) {
        drawShadersHeader(ui);
        return true;
    }
    if (ui.HistoryTab->checked) {
        drawInPlace(ui.ClearAllHistory);
        return true;
    }
    if (ui.AnimateTab->checked) {
        drawAnimateHeader(ui);
        return true;
    }
    return false;
}

} // namespace

std::string sdfIterationsTooltip(int realIterations)
{
    return "SDF Raymarching Iterations\nReal Iterations: " + std::to_string(realIterations);
}

// Voxelizing takes eight times the segments of the render.
std::string sdfSegmentsTooltip(int segments)
{
    return "SDF Bezier Segments (Render) / Voxelize: " + std::to_string(8 * segments);
}

void drawTabBar(const std::function<void()>& drawPage)
{
    UI& ui = UI::instance();
    ImGui::BeginChild("tTabs", ImVec2(TAB_BAR_WIDTH, 0), false,
                      GUI_BASE_WINDOW_FLAGS | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ui.tabBar->draw();
    ImGui::NewLine();
    underline();
    if (drawTabHeader(ui))
        underline();
    // The page lays out in the toolbar's spacing.
    ImGui::PopStyleVar();
    if (drawPage)
        drawPage();
    ImGui::EndChild();
}

} // namespace tav
