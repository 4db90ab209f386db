// The widget tree's construction, the icons, the lookup of buttons by id and the recent-file
// entries. The widgets are made in one fixed sequence; the rest of the tree comes with the
// toolbar's own drawing and actions.

#include "OpenGL/Gui/UI.h"

#include "Communicate.h"
#include "OpenGL/Gui/ToolBox.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Gui/UIToolActions.h"
#include "OpenGL/Gui/UIViewActions.h"
#include "OpenGL/Passes/TextureManager.h"
#include "OpenGL/View/ToolView.h"
#include "Scene/Base/Settings.h"

#include <array>
#include <utility>

namespace {

constexpr float ICON_SIDE = 36.0f;
// A 36-pixel button's icon is fitted to this side, keeping a 1-pixel border.
constexpr int ICON_FIT = 34;
constexpr float MENU_ENTRY_WIDTH = 200.0f;
constexpr float TEXT_HEIGHT = 30.0f;

// An image button's id with its icon file and group mode.
struct IconButton {
    const char* id;
    const char* iconPath;
    int groupMode;
};

// The assemble tools that put objects into the scene, in the order of their menu; "Insert" starts
// the assemble tools' group, so it starts checked.
constexpr std::array<IconButton, 7> INSERT_TOOLS = {{
    {"Insert", ":/Icons/ico_insert.png", 2},
    {"PlaceEnds", ":/Icons/PlaceEndToEnd.png", 1},
    {"PlaceCenter", ":/Icons/ico_place.png", 1},
    {"InsertPaint", ":/Icons/ico_insert.png", 1},
    {"Duplicate", ":/Icons/ico_addToScene.png", 1},
    {"Multiply", ":/Icons/ico_ToolSelect.png", 1},
    {"DistributeOnSurface", ":/Icons/ico_ToolSelect.png", 1},
}};

// The file menu's commands, in the order of its popup.
constexpr std::array<const char*, 12> FILE_COMMAND_IDS = {"Start",        "Open",     "Save",      "SaveAs",
                                                          "RenderToFile", "Help",     "ReportBug", "ReleaseHistory",
                                                          "License",      "Controls", "ResetUI",   "GetInstantMeshes"};
// The file menu's text toggles; the in-view GUI shows their text and unchecks them.
constexpr std::array<const char*, 3> FILE_TOGGLE_IDS = {"License", "ReleaseHistory", "Controls"};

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

namespace {

// The icons the tree loaded, which outlast its buttons at exit.
std::vector<Shared<tav::Texture2D>>& loadedIcons()
{
    static std::vector<Shared<tav::Texture2D>> icons;
    return icons;
}

} // namespace

Shared<tav::Texture2D> loadIcon(const std::string& path, int fit, GLenum filter)
{
    Shared<tav::Texture> made(new tav::Texture2D(path, fit, fit, false, GL_CLAMP_TO_EDGE, filter));
    made->keepData = true;
    const Shared<tav::Texture2D> icon(tav::TextureManager::instance().addNamed(path, made));
    loadedIcons().push_back(icon);
    return icon;
}

UI::UI()
{
    buildFileMenuButtons();
    buildAssembleTools();
    buildSculptBrushes();
    buildSimulationButtons();
    buildViewButtons();
    buildTabs();
    buildBrushOptions();
    buildToolBoxes();
    buildColumns();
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

template <class Container, class... Arguments>
Container* UI::makeContainer(Arguments&&... arguments)
{
    Container* made = new Container(std::forward<Arguments>(arguments)...);
    containers.emplace_back(made);
    return made;
}

void UI::buildFileMenuButtons()
{
    make<uiImageButton>(loadIcon(":/Icons/logo.ico", 0, GL_NEAREST), "FileMenu", 0, ICON_SIDE, ICON_SIDE);
    for (const char* id : FILE_COMMAND_IDS)
        make<uiTextButton>(id, 0, MENU_ENTRY_WIDTH, TEXT_HEIGHT);
    for (const char* id : FILE_TOGGLE_IDS)
        button(id)->checkable = true;
    fileMenuSeparator = make<uiSeparatorButton>();
    const auto invokers = recentInvokers(std::make_index_sequence<RECENT_FILES_MAX>());
    for (size_t i = 0; i < RECENT_FILES_MAX; ++i) {
        uiTextButton* entry = make<uiTextButton>("Recent" + std::to_string(i), 0, MENU_ENTRY_WIDTH, TEXT_HEIGHT);
        entry->hidden = true;
        entry->text = "#";
        entry->callback = invokers[i];
        recentFileButtons.push_back(entry);
    }
    for (const char* id : {"Undo", "Redo"}) {
        const std::string icon = std::string(":/Icons/") + id + ".png";
        make<uiImageButton>(loadIcon(icon, ICON_FIT, GL_LINEAR), id, 0, ICON_SIDE, ICON_SIDE)->checkable = false;
    }
}

void UI::buildAssembleTools()
{
    for (const IconButton& tool : INSERT_TOOLS)
        make<uiImageButton>(loadIcon(tool.iconPath, ICON_FIT, GL_LINEAR), tool.id, tool.groupMode, ICON_SIDE,
                            ICON_SIDE);
    assembleToolGroup = button("Insert")->group;
    for (const ToolButton& tool : TRANSFORM_TOOL_BUTTONS)
        make<uiImageButton>(Shared<tav::Texture2D>(), tool.id, 1, ICON_SIDE, ICON_SIDE)->callback = tool.invoker;
}

void UI::buildSculptBrushes()
{
    uiImageButton* add = make<uiImageButton>(Shared<tav::Texture2D>(), "Add", 2, ICON_SIDE, ICON_SIDE);
    add->callback = [] { uiActionQueue.push_back(uiActionAdd); };
    sculptToolGroup = add->group;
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

void UI::buildColumns()
{
    std::vector<uiButton*> fileEntries = {button("FileMenu")};
    for (const char* id : FILE_COMMAND_IDS)
        fileEntries.push_back(button(id));
    fileEntries.push_back(fileMenuSeparator);
    fileEntries.insert(fileEntries.end(), recentFileButtons.begin(), recentFileButtons.end());
    fileMenu = makeContainer<uiFixedFaceMenu>(fileEntries);
    std::vector<uiButton*> insertTools;
    for (const IconButton& tool : INSERT_TOOLS)
        insertTools.push_back(button(tool.id));
    insertMenu = makeContainer<uiHoldMenu>(insertTools, 0, false);

    sculptColumn =
        layouts
            .emplace_back(std::make_unique<uiLayout>(
                true, std::vector<uiBase*>{fileMenu, button("Undo"), button("Redo"), makeContainer<uiSeparator>()}))
            .get();
    assembleColumn = layouts.emplace_back(std::make_unique<uiLayout>(true, std::vector<uiBase*>{insertMenu})).get();
}

void UI::releaseIconGLObjects()
{
    for (const Shared<tav::Texture2D>& icon : loadedIcons())
        icon->releaseGLObject();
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
