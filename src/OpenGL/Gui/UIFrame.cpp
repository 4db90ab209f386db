// The GUI library's lifetime and its per-frame protocol: one context from the viewport's OpenGL
// start-up to its destruction, one GUI frame opened and closed on every paint that builds the GUI.

#include "DataFolder.h"
#include "OpenGL/Gui/UI.h"
#include "PlatformKeyboard.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <array>
#include <string>

bool canvasHovered = false;
bool canvasHoveredLastFrame = false;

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
    for (size_t i = 0; i < GUI_KEYS.size(); ++i)
        io.KeyMap[i] = tav::virtualKeyFromQt(GUI_KEYS[i]);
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
