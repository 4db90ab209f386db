// The GUI library's lifetime and its per-frame protocol: one context from the viewport's OpenGL
// start-up to its destruction, one GUI frame opened and closed on every paint that builds the GUI.

#include "DataFolder.h"
#include "OpenGL/Gui/UI.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <array>
#include <string>

bool canvasHovered = false;
bool canvasHoveredLastFrame = false;

namespace {

// The GUI's navigation and editing keys by library index, as Windows virtual-key codes; the
// viewport's key handler marks presses at these codes.
constexpr std::array<int, 22> GUI_KEY_MAP = {9, 37, 39, 38, 40, 33, 34, 36, 35, 45, 46,
                                             8, 32, 13, 27, 13, 65, 67, 86, 88, 89, 90};

} // namespace

void UI::initImGui()
{
    // The library keeps the file names by pointer: the paths are built once, for the program's life.
    static const std::string settingsFile = dataFolder + "vandrelis_imgui.ini";
    static const std::string logFile = dataFolder + "vandrelis_imgui_log.txt";
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = settingsFile.c_str();
    io.LogFilename = logFile.c_str();
    for (size_t i = 0; i < GUI_KEY_MAP.size(); ++i)
        io.KeyMap[i] = GUI_KEY_MAP[i];
    ImGui_ImplOpenGL3_Init();
    ImGui::StyleColorsClassic();
}

void UI::newFrame()
{
    canvasHovered = false;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
}

void UI::endFrame()
{
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    canvasHoveredLastFrame = canvasHovered;
}

void UI::shutdownImGui()
{
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
}
