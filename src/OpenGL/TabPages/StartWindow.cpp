// Contents: the catalogue of sample scenes by section, the recent files' labels, the window's
// placement, its title bar, and each frame's sections and settings.

#include "OpenGL/TabPages/StartWindow.h"

#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Widget/GLWidget.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/TabPages/StartOptions.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace tav {

std::array<float, 2> startWindowSize = {300.0f, 400.0f};

namespace {

// ---- the catalogue ---------------------------------------------------------------------------

struct Sample {
    const char* name;
    int32_t code;
};
struct SampleSection {
    const char* title;
    std::vector<Sample> samples;
};

// The sections above the effects and those below them, each in its order on screen.
const std::vector<SampleSection>& upperSections()
{
    static const std::vector<SampleSection> sections = {
        {"MODEL", {{"MANNEQUIN", 2}, {"SCULPT SPHERE", 3}, {"SCULPT PLANE", 4}}},
        {"RENDER", {{"PBR SCENE", 6}}},
        {"PHYSICS",
         {{"DEMO", 7},
          {"TUMBLERS", 8},
          {"PONG", 9},
          {"PISTON", 10},
          {"FOLDING CUBES", 11},
          {"LABYRINTH", 12},
          {"STRANDBEEST", 13}}},
        {"SHADER LAYERS",
         {{"DEMO", 14},
          {"JULIA SET", 22},
          {"MANDELBROT SET", 23},
          {"HG_SDF", 24},
          {"WAVES PROPAGATION", 25},
          {"MULTISCALE MIP FLUID", 26},
          {"RAYTRACING", 27}}},
    };
    return sections;
}
const std::vector<SampleSection>& lowerSections()
{
    static const std::vector<SampleSection> sections = {
        {"OBJECT SHADERS",
         {{"DEMO", 31}, {"SIERPINSKI TRIANGLE", 32}, {"SYMMETRY", 33}, {"SLICING", 34}, {"VOLUMETRIC MATERIALS", 35}}},
        {"SDF",
         {{"CSG", 36}, {"ALL PRIMITIVES", 37}, {"MANDELBULB", 28}, {"JULIA QUATERNION", 29}, {"OCEAN", 30}}},
    };
    return sections;
}
// Filters over the scene: always appended.
constexpr std::array<Sample, 7> EFFECTS = {{
    {"GRID", StartGrid},
    {"HALFTONE", 16},
    {"TILT-SHIFT", 15},
    {"MANGA DOTS", 17},
    {"MANGA DIRECTION", 18},
    {"STIPPLE", 19},
    {"LENS FLARES", 20},
}};

constexpr std::array<float, 4> UI_SCALES = {1.0f, 0.5f, 1.0f / 3.0f, 0.25f};
constexpr std::array<const char*, 4> UI_SCALE_LABELS = {"x 1", "x 2", "x 3", "x 4"};
constexpr int32_t CAMERA_FREE = 0;
constexpr int32_t CAMERA_ORBIT = 1;

constexpr const char* TITLE = "V  A  N  D  R  E  L  |  S";
constexpr const char* VERSION = "0.9.9.9z1";
constexpr size_t RECENT_LABEL_LIMIT = 38;
constexpr size_t RECENT_LABEL_TAIL = 35;
constexpr float EFFECTS_INDENT = 20.0f;

const ImVec2 TITLE_PADDING(20.0f, 20.0f);
constexpr ImU32 WINDOW_BACKGROUND = 0xFF000000u;
constexpr ImU32 TITLE_BUTTON = 0xFF1A1A1Au;
constexpr ImU32 TITLE_TEXT = 0xFF01C5FDu;
constexpr ImU32 SECTION_HEADER = 0xFF000000u;
constexpr ImU32 ENTRY_TEXT = 0xA0FFFFFFu;
constexpr ImU32 ENTRY_HOVERED = 0xFF444444u;

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

// ---- one frame ---------------------------------------------------------------------------------

// What the frame draws into and chooses.
struct StartFrame {
    GLWidget& widget;
    float entryWidth;
    int section = 0; // the running number of the start window's accordion
};

void choose(StartFrame& frame, int32_t code) { frame.widget.pendingStartScene = code; }
void chooseAppended(StartFrame& frame, int32_t code)
{
    frame.widget.pendingStartScene = code;
    frame.widget.startSceneAppend = 1;
}

// A button of the given width; its rectangle is noted under its label.
bool entryButton(const std::string& label, float width)
{
    const bool clicked = ImGui::Button(label.c_str(), ImVec2(width, 0.0f));
    recordControlRect(label);
    return clicked;
}

bool sectionHeader(StartFrame& frame, const char* title)
{
    const bool open = accordionHeaderB(frame.section, title);
    recordControlRect(title);
    return open;
}

// Centred across, a third down at most; the stored height follows a lower viewport for good.
void placeWindow()
{
    const ImVec2 viewport = ImGui::GetMainViewport()->Size;
    startWindowSize[1] = std::min(startWindowSize[1], viewport.y);
    const float width = startWindowSize[0], height = startWindowSize[1];
    ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_Always);
    const float x = float(int(viewport.x) / 2) - width * 0.5f;
    const float y = std::min((viewport.y - height) * 0.5f, viewport.y / 3.0f);
    ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_Always, ImVec2(0.0f, 0.0f));
}

// The product's name across the menu bar, with the version as its tooltip. Leaves the frame
// padding of the window's entries pushed in place of the title's.
void drawTitle()
{
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.5f, 0.5f));
    ImGui::PushStyleColor(ImGuiCol_Button, TITLE_BUTTON);
    ImGui::PushStyleColor(ImGuiCol_Text, TITLE_TEXT);
    if (ImGui::BeginMenuBar()) {
        ImGui::SetCursorPosX(0.0f);
        ImGui::PushItemFlag(ImGuiItemFlags_Disabled, true);
        ImGui::Button(TITLE, ImVec2(ImGui::GetWindowWidth(), 0.0f));
        ImGui::PopItemFlag();
        itemTooltip(VERSION, TOOLTIP_WRAP_FONT_SIZES, ImGuiHoveredFlags_AllowWhenDisabled);
        ImGui::EndMenuBar();
    }
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(2); // the alignment and the title's frame padding
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImGui::GetStyle().FramePadding);
}

void drawRecentFiles(StartFrame& frame)
{
    const bool open = sectionHeader(frame, "Recent Files");
    if (frame.section != accordionB.openSection)
        ImGui::Separator();
    if (!open)
        return;
    const std::deque<uiTextButton*>& recent = UI::instance().recentFileButtons;
    for (size_t p = 0; p < recent.size(); ++p) {
        if (recent[p]->hidden)
            continue;
        // Two paths may end alike: the position keeps their buttons apart.
        const std::string label = recentFileLabel(recent[p]->name) + "##Recent" + std::to_string(p);
        if (entryButton(label, frame.entryWidth))
            choose(frame, FirstRecentFile + int32_t(p));
    }
    accordionSectionEndB(frame.section);
}

// " + " appends the sample, its name replaces the scene with it.
void drawSampleSection(StartFrame& frame, const SampleSection& section)
{
    if (!sectionHeader(frame, section.title))
        return;
    // Names repeat across sections ("DEMO"); the section keeps them apart.
    ImGui::PushID(section.title);
    for (const Sample& sample : section.samples) {
        const std::string append = std::string(" + ##") + sample.name;
        if (ImGui::SmallButton(append.c_str()))
            chooseAppended(frame, sample.code);
        recordControlRect(std::string(section.title) + "/" + append);
        itemTooltip("Append");
        ImGui::SameLine();
        if (ImGui::MenuItem(sample.name, nullptr, false, true))
            choose(frame, sample.code);
        recordControlRect(std::string(section.title) + "/" + sample.name);
    }
    ImGui::PopID();
    accordionSectionEndB(frame.section);
}

void drawEffects(StartFrame& frame)
{
    if (!sectionHeader(frame, "EFFECTS (Append)"))
        return;
    ImGui::Indent(EFFECTS_INDENT);
    ImGui::BeginGroup();
    for (const Sample& effect : EFFECTS)
        if (entryButton(effect.name, frame.entryWidth - EFFECTS_INDENT))
            chooseAppended(frame, effect.code);
    ImGui::EndGroup();
    ImGui::Unindent(EFFECTS_INDENT);
    accordionSectionEndB(frame.section);
}

// The GUI's scale and the camera's mode; closed until the window has had a whole frame.
void drawSettings(StartFrame& frame)
{
    if (startWindowState < StartWindowOpen)
        ImGui::SetNextItemOpen(false, ImGuiCond_Always);
    if (!sectionHeader(frame, "Settings"))
        return;
    ImGui::PushItemFlag(ImGuiItemFlags_Disabled, true);
    ImGui::Button("UI Scale");
    ImGui::PopItemFlag();
    for (size_t i = 0; i < UI_SCALES.size(); ++i) {
        ImGui::SameLine();
        if (entryButton(UI_SCALE_LABELS[i], 0.0f))
            frame.widget.uiScale = UI_SCALES[i];
    }
    ViewCamera& camera = frame.widget.mainViewOfWidget()->camera;
    const bool free = ImGui::RadioButton("Free", camera.mode == CAMERA_FREE);
    recordControlRect("Free");
    ImGui::SameLine();
    const bool orbit = ImGui::RadioButton("Orbit Camera", camera.mode == CAMERA_ORBIT && !free);
    recordControlRect("Orbit Camera");
    camera.setMode(orbit ? CAMERA_ORBIT : free ? CAMERA_FREE : camera.mode, false);
    accordionSectionEndB(frame.section);
}

void drawEntries(GLWidget& widget)
{
    ImGui::PushStyleColor(ImGuiCol_Header, SECTION_HEADER);
    ImGui::PushStyleColor(ImGuiCol_Text, ENTRY_TEXT);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ENTRY_HOVERED);
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.0f, 0.5f));
    StartFrame frame{widget, ImGui::GetWindowWidth() - 2.0f * ImGui::GetStyle().WindowPadding.x};

    if (entryButton("New", frame.entryWidth))
        choose(frame, StartNew);
    if (entryButton("Open", frame.entryWidth)) {
        choose(frame, StartOpen);
        UI::instance().Open->click();
    }
    // Only the sections' append buttons below set it.
    widget.startSceneAppend = 0;
    drawRecentFiles(frame);
    for (const SampleSection& section : upperSections())
        drawSampleSection(frame, section);
    drawEffects(frame);
    for (const SampleSection& section : lowerSections())
        drawSampleSection(frame, section);
    if (frame.section != accordionB.openSection)
        ImGui::Separator();
    drawSettings(frame);

    ImGui::PopStyleVar();
    ImGui::PopStyleColor(3);
}

} // namespace

std::string recentFileLabel(const std::string& path)
{
    size_t characters = 0;
    for (char c : path)
        characters += isUtf8Continuation(c) ? 0 : 1;
    if (characters < RECENT_LABEL_LIMIT)
        return path;
    // From the end back to the start of the 35th character from the end.
    size_t start = path.size();
    for (size_t kept = 0; kept < RECENT_LABEL_TAIL && start > 0;) {
        --start;
        if (!isUtf8Continuation(path[start]))
            ++kept;
    }
    return ".." + path.substr(start);
}

void drawStartWindow(GLWidget& widget)
{
    if (startWindowState >= StartWindowClosed)
        return;
    if (startWindowState == StartWindowOpening) {
        startWindowState = StartWindowShowing;
        ImGui::OpenPopup("pStartWindow");
    }
    placeWindow();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, TITLE_PADDING);
    ImGui::PushStyleColor(ImGuiCol_PopupBg, WINDOW_BACKGROUND);
    if (ImGui::BeginPopup("pStartWindow",
                          ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove)) {
        drawTitle();
        drawEntries(widget);
        if (startWindowState == StartWindowClosing) {
            startWindowState = StartWindowClosed;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
        if (startWindowState < StartWindowOpen)
            startWindowState = StartWindowOpen;
    } else {
        // Dismissed, by a click outside it or another popup.
        startWindowState = StartWindowClosed;
    }
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
}

} // namespace tav
