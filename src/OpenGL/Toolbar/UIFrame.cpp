// The GUI library's lifetime and its per-frame protocol: one context from the viewport's OpenGL
// start-up to its destruction, one GUI frame opened and closed on every paint that builds the GUI.
// The library's window settings are read and written here rather than by the library, which reads
// past the end of an empty settings file.

#include "DataFolder.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Toolbar/UI.h"
#include "PlatformKeyboard.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <array>
#include <string>

bool canvasHovered = false;
bool canvasHoveredLastFrame = false;
tav::ToolView* pendingToolViewDelete = nullptr;

namespace {

QString guiSettingsPath() { return QString::fromStdString(dataFolder + "vandrelis_imgui.ini"); }

// The window settings of an earlier run; a missing or empty file leaves the defaults.
void loadGuiSettings()
{
    QFile file(guiSettingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray settings = file.readAll();
    if (!settings.isEmpty())
        ImGui::LoadIniSettingsFromMemory(settings.constData(), size_t(settings.size()));
}

// Replaces the settings file whole, so that a failed write leaves the earlier one.
void saveGuiSettings()
{
    size_t size = 0;
    const char* settings = ImGui::SaveIniSettingsToMemory(&size);
    QSaveFile file(guiSettingsPath());
    if (file.open(QIODevice::WriteOnly) && file.write(settings, qint64(size)) == qint64(size))
        file.commit();
    ImGui::GetIO().WantSaveIniSettings = false;
}

} // namespace

void UI::initImGui()
{
    // The library keeps the file name by pointer: the path is built once, for the program's life.
    static const std::string logFile = dataFolder + "vandrelis_imgui_log.txt";
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = logFile.c_str();
    loadGuiSettings();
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
    // The frame's draw data, which may show the entry, has been rendered; its deferred actions have
    // not run yet.
    tav::ToolView* deleted = pendingToolViewDelete;
    pendingToolViewDelete = nullptr;
    if (deleted)
        deleted->Delete();
    if (ImGui::GetIO().WantSaveIniSettings)
        saveGuiSettings();
}

void UI::shutdownImGui()
{
    saveGuiSettings();
    releaseIconGLObjects();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
}
