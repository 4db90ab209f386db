// The widget tree's construction, the lookup of buttons by id and the recent-file entries. The
// widgets are made in one fixed sequence; the icons and the rest of the tree come with the
// toolbar's own drawing and actions.

#include "OpenGL/Gui/UI.h"

#include "Communicate.h"
#include "OpenGL/Gui/ToolBox.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Gui/UIToolActions.h"
#include "OpenGL/Gui/UIViewActions.h"
#include "OpenGL/View/ToolView.h"
#include "Scene/Base/Settings.h"

#include <array>
#include <utility>

namespace {

constexpr float ICON_SIDE = 36.0f;
constexpr float MENU_ENTRY_WIDTH = 200.0f;
constexpr float TEXT_HEIGHT = 30.0f;

// The assemble tools whose buttons the placement code checks by id; "Insert" starts their group.
constexpr std::array<const char*, 7> ASSEMBLE_TOOL_IDS = {"Insert",    "PlaceEnds", "PlaceCenter",        "InsertPaint",
                                                          "Duplicate", "Multiply",  "DistributeOnSurface"};

// The handler of recent-file entry I loads the file its name holds.
template <size_t I>
void uiActionRecent()
{
    emit Communicate::instance().LoadScene(UI::instance().recentFileButtons[I]->name, false);
}

template <size_t I>
void queueRecent()
{
    uiActionQueue.push_back(uiActionRecent<I>);
}

template <size_t... I>
constexpr std::array<uiCallback, sizeof...(I)> recentInvokers(std::index_sequence<I...>)
{
    return {queueRecent<I>...};
}

// The tool buttons that join the assemble tools' group, with their handlers.
struct ToolButton {
    const char* id;
    uiCallback invoker;
};
const std::array<ToolButton, 3> TRANSFORM_TOOL_BUTTONS = {{
    {"Move", [] { uiActionQueue.push_back(uiActionMove); }},
    {"Pose", [] { uiActionQueue.push_back(uiActionPose); }},
    {"Rotate", [] { uiActionQueue.push_back(uiActionRotate); }},
}};

// The tab bar's buttons: one exclusive group without actions, the checked one names the page.
constexpr std::array<const char*, 4> TAB_IDS = {"CreateTab", "RenderTab", "ShadersTab", "PhysicsTab"};

} // namespace

UI::UI()
{
    buildFileMenuEntries();
    buildAssembleTools();
    buildSculptBrushes();
    buildSimulationButtons();
    buildViewButtons();
    buildTabs();
    buildBrushOptions();
    buildToolBoxes();
    syncCheckStates();
    storeDefaultOptions();
}

UI::~UI()
{
    for (uiToolBox* box : toolBoxes)
        delete box;
}

template <class Button, class... Arguments>
Button* UI::make(Arguments&&... arguments)
{
    Button* made = new Button(std::forward<Arguments>(arguments)...);
    widgets.emplace_back(made);
    return made;
}

void UI::buildFileMenuEntries()
{
    const auto invokers = recentInvokers(std::make_index_sequence<RECENT_FILES_MAX>());
    for (size_t i = 0; i < RECENT_FILES_MAX; ++i) {
        uiTextButton* entry = make<uiTextButton>("Recent" + std::to_string(i), 0, MENU_ENTRY_WIDTH, TEXT_HEIGHT);
        entry->hidden = true;
        entry->text = "#";
        entry->callback = invokers[i];
        recentFileButtons.push_back(entry);
    }
}

void UI::buildAssembleTools()
{
    for (size_t i = 0; i < ASSEMBLE_TOOL_IDS.size(); ++i)
        make<uiImageButton>(Shared<tav::Texture2D>(), ASSEMBLE_TOOL_IDS[i], i == 0 ? 2 : 1, ICON_SIDE, ICON_SIDE);
    for (const ToolButton& tool : TRANSFORM_TOOL_BUTTONS)
        make<uiImageButton>(Shared<tav::Texture2D>(), tool.id, 1, ICON_SIDE, ICON_SIDE)->callback = tool.invoker;
}

void UI::buildSculptBrushes()
{
    make<uiImageButton>(Shared<tav::Texture2D>(), "Add", 2, ICON_SIDE, ICON_SIDE)->callback = [] {
        uiActionQueue.push_back(uiActionAdd);
    };
}

void UI::buildSimulationButtons()
{
    make<uiImageButton>(Shared<tav::Texture2D>(), "ResetVelocities", 0, ICON_SIDE, ICON_SIDE)->checkable = false;
}

void UI::buildViewButtons()
{
    uiImageButton* viewAll = make<uiImageButton>(Shared<tav::Texture2D>(), "ViewAll", 0, ICON_SIDE, ICON_SIDE);
    viewAll->checkable = false;
    viewAll->callback = [] { uiActionQueue.push_back(uiActionViewAll); };
    uiImageButton* fitAll = make<uiImageButton>(Shared<tav::Texture2D>(), "FitAll", 0, ICON_SIDE, ICON_SIDE);
    fitAll->checkable = false;
    fitAll->callback = [] { uiActionQueue.push_back(uiActionFitAll); };
    // Mirrors the perspective projection; switching it comes with the view menu.
    make<uiTextButton>("FOV      ", "FieldOfView", 0, 0.0f, TEXT_HEIGHT)->checkable = true;
}

void UI::buildTabs()
{
    for (size_t i = 0; i < TAB_IDS.size(); ++i)
        make<uiImageButton>(Shared<tav::Texture2D>(), TAB_IDS[i], i == 0 ? 2 : 1, ICON_SIDE, ICON_SIDE);
}

void UI::buildBrushOptions()
{
    uiTextButton* lock = make<uiTextButton>("Lock", "LockSizeWithZoom", 0, 0.0f, TEXT_HEIGHT);
    lock->checkable = true;
    lock->callback = [] { uiActionQueue.push_back(uiActionToggleBrushSizeLock); };
}

void UI::buildToolBoxes()
{
    toolBoxTool = new uiToolBox(tav::ToolViewTool, "Tool");
    toolBoxItem = new uiToolBox(tav::ToolViewItem, "Item");
    toolBoxAxis = new uiToolBox(tav::ToolViewAxis, "Axis");
    toolBoxSection = new uiToolBox(tav::ToolViewSection, "Section");
    toolBoxAlpha = new uiToolBox(tav::ToolViewAlpha, "Alpha");
    toolBoxes = {toolBoxTool, toolBoxItem, toolBoxAxis, toolBoxSection, toolBoxAlpha};
}

uiButton* UI::button(const std::string& id) const
{
    for (const auto& widget : widgets)
        if (widget->id == id)
            return widget.get();
    return nullptr;
}

std::vector<uiButton*> UI::buttons(const std::string& id) const
{
    std::vector<uiButton*> found;
    for (const auto& widget : widgets)
        if (widget->id == id)
            found.push_back(widget.get());
    return found;
}

void UI::updateRecentFiles()
{
    for (size_t i = 0; i < recentFileButtons.size(); ++i) {
        uiTextButton* entry = recentFileButtons[i];
        entry->hidden = i >= recentFiles.size();
        if (!entry->hidden)
            entry->name = recentFiles[i];
    }
}
