// The on-screen information lines: what the frame rate and the scene are, which mode and action a
// click runs and the options that change what it does. The in-view GUI draws them.

#include "OpenGL/View/GLView.h"

#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/Base/Action.h"
#include "Scene/Elements/Mesh/Cloth/SimCloth.h"
#include "Scene/File/Records/LoadProgress.h"
#include "Scene/Scene.h"
#include "Scene/ScenePhysics.h"
#include "TextHelpers.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace tav {

namespace {

constexpr uint32_t INFO_GREY = 0xaacccccc;
constexpr uint32_t INFO_AMBER = 0xee01c5fd;
constexpr uint32_t INFO_DIM_AMBER = 0xbb01c5fd;
constexpr uint32_t INFO_WHITE = 0xaaffffff;

// The name of a value 1.. or 0.. of a fixed list; empty outside it.
template <size_t N>
const char* infoName(const char* const (&names)[N], int32_t value, int32_t first)
{
    const int32_t index = value - first;
    return index >= 0 && index < int32_t(N) ? names[index] : "";
}

// The letters of the axes whose toggle is on.
std::string axisLetters(const std::array<uint8_t, 3>& toggles)
{
    std::string letters;
    for (size_t i = 0; i < 3; ++i)
        if (toggles[i])
            letters += char('x' + i);
    return letters;
}

// The group of a shown code; a code of neither group (the toolbar may select idle) shows none
// rather than stopping the program over a line of text.
int32_t displayedGroup(int32_t code)
{
    if (isObjectAction(code))
        return GroupAssemble;
    return code >= FIRST_ELEMENT_ACTION && code <= LAST_ELEMENT_ACTION ? GroupSculpt : GroupIdle;
}

} // namespace

void GLView::buildInfoText()
{
    infoLines.clear();
    const Rendering& settings = Rendering::instance();
    const auto add = [this](uint32_t colour, std::string text) { infoLines.push_back({colour, std::move(text)}); };

    if (actionsBlocked) {
        // The dots cycle once per second, 0 to 7 of them.
        const double phase = settings.Time - std::floor(settings.Time);
        const size_t dots = phase >= 0.0 && phase < 1.0 ? size_t(phase * 8.0) : 0;
        const int percent = fileLoadPercent.load();
        const std::string progress = percent >= 0 ? " " + std::to_string(percent) + "%" : std::string();
        add(INFO_DIM_AMBER, blockTitle + progress + " " + std::string(dots, '.'));
        return;
    }
    add(INFO_GREY, "FPS " + std::to_string(int(settings.FramesPerSecond)));
    add(INFO_GREY,
        "Objects " + std::to_string(Scene::instance().toolMap.size()) + "/"
            + std::to_string(ScenePhysics::instance().collisionObjectCount()) + "/"
            + std::to_string(SimCloth::simulated().size()));

    // Idle and navigating show what the toolbar selected.
    const ActStruct& actions = ActStruct::instance();
    const bool resting = actions.current == ActionIdle || actions.current == ActionNavigate;
    const int32_t code = resting ? actions.selected : actions.current;
    const int32_t group = displayedGroup(code);
    const char* mode = group == GroupAssemble ? "ASSEMBLE" : group == GroupSculpt ? "SCULPT" : "";
    add(INFO_AMBER, std::string(mode) + (interacting ? "..." : ""));

    if (group == GroupAssemble || group == GroupSculpt) {
        if (code == ActionBase)
            add(INFO_AMBER, chainLevels < 1 ? "IK Base" : "IK " + std::to_string(chainLevels));
        else if (const char* name = actionName(code))
            add(INFO_AMBER, splitCamelCase(name, false));
    }
    if (group == GroupAssemble) {
        const bool linked = computeToolOptionFlag();
        if (ActStruct::isToolAction(actions.current)) {
            static const char* const LEVELS[] = {"To Scene", "To Parent", "To Child"};
            add(INFO_GREY, infoName(LEVELS, selectionLevel(false), 1));
            if (frameMode == 3)
                add(INFO_GREY, "Rel. To Child");
            else if (frameMode == 4)
                add(INFO_GREY, "Match Hierarchy");
            add(INFO_DIM_AMBER, linked ? "On Linked" : "On Single");
        } else {
            add(INFO_DIM_AMBER, linked ? "Linked" : "Unlinked");
        }
    }
    if (group == GroupSculpt) {
        static const char* const SELECTIONS[] = {"Sel: Element", "Sel: Patch", "Sel: All Patches", "Sel: Component"};
        if (const char* selection = infoName(SELECTIONS, actions.selectionLevel, 0); *selection)
            add(INFO_DIM_AMBER, selection);
    }
    add(INFO_DIM_AMBER, settings.Groups ? "Groups" : "Items");
    static const char* const PROJECTIONS[] = {"Same Depth", "On Object", "Nor. Plane", "Tan. Plane", "On Normal"};
    add(INFO_GREY, std::string("Proj: ") + infoName(PROJECTIONS, drawProjection, 1));
    static const char* const FRAMES[] = {"Element", "Object", "World", "Screen"};
    add(INFO_GREY, std::string("Frame: ") + infoName(FRAMES, pickLevel(), 0));

    const std::string mirror = axisLetters(mirrorSymmetry);
    const std::string rotation = axisLetters(rotationSymmetry);
    if (!mirror.empty() || !rotation.empty()) {
        std::string text = "Sym  :";
        if (!mirror.empty())
            text += " " + mirror + (rotation.empty() ? "" : ",");
        if (!rotation.empty())
            text += " r" + rotation + "-" + std::to_string(rotationSymmetryCount);
        add(INFO_GREY, text);
    }
    if (snapToAxes || snapToGrid || snapToSymmetry) {
        std::string text = "Snap:";
        if (snapToAxes)
            text += " Axes";
        if (snapToGrid)
            text += " Grid";
        if (snapToSymmetry)
            text += " Sym";
        add(INFO_WHITE, text);
    }
}

} // namespace tav
