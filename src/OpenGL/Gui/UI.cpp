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
    // A 2 starts a new group and a 1 joins the group started last, so the row order in the tables
    // decides membership: VoxAlternateAdd joins the group of CSGAlternateAdd just above it, not
    // the one that Insert started.
    int groupMode;
};

// The assemble column's buttons in construction order; "Insert" starts the tools' group, so it
// starts checked, and "CSGAlternateAdd" the alternate-add switches'.
constexpr std::array<IconButton, 40> ASSEMBLE_BUTTONS = {{
    {"Insert", ":/Icons/ico_insert.png", 2},
    {"PlaceEnds", ":/Icons/PlaceEndToEnd.png", 1},
    {"PlaceCenter", ":/Icons/ico_place.png", 1},
    {"InsertPaint", ":/Icons/ico_insert.png", 1},
    {"Duplicate", ":/Icons/ico_addToScene.png", 1},
    {"Multiply", ":/Icons/ico_ToolSelect.png", 1},
    {"DistributeOnSurface", ":/Icons/ico_ToolSelect.png", 1},
    {"CSGUnion", ":/IconsCreate/csg_union.png", 1},
    {"CSGSubtraction", ":/IconsCreate/csg_subtraction.png", 1},
    {"CSGContour", ":/IconsCreate/csg_contour.png", 1},
    {"CSGSplit", ":/IconsCreate/csg_split.png", 1},
    {"CSGCut", ":/IconsCreate/csg_cut.png", 1},
    {"CSGClip", ":/IconsCreate/csg_clip.png", 1},
    {"CSGIntersection", ":/IconsCreate/csg_intersection.png", 1},
    {"CaptureMesh", ":/Icons/CaptureMesh.png", 1},
    {"CaptureAlpha", ":/Icons/CaptureAlpha.png", 1},
    {"VoxUnion", ":/IconsCreate/vox_union.png", 1},
    {"VoxSubtraction", ":/IconsCreate/vox_subtraction.png", 1},
    {"VoxIntersection", ":/IconsCreate/vox_intersection.png", 1},
    {"SetParent", ":/Icons/SetParent.png", 1},
    {"IKPose", ":/Icons/ico_IK.png", 1},
    {"Move", ":/Icons/ico_moveObject.png", 1},
    {"Pose", ":/Icons/pose.png", 1},
    {"Rotate", ":/Icons/rotate.png", 1},
    {"RotateScale", ":/Icons/ico_scaleRotate.png", 1},
    {"Scale", ":/Icons/ico_scale.png", 1},
    {"Mirror", ":/Icons/Mirror.png", 1},
    {"ConstrainRotation", ":/Icons/ico_constrainRotation.png", 1},
    {"ConstrainTranslation", ":/Icons/ico_constrainTranslation.png", 1},
    {"Align", ":/Icons/ico_align.png", 1},
    {"MatchTransform", ":/Icons/ico_matchPivot.png", 1},
    {"FlipNormals", ":/Icons/ico_FlipNormals.png", 1},
    {"MatchMaterial", ":/Icons/ico_material.png", 1},
    {"Link", ":/Icons/ico_linked.png", 1},
    {"Unlink", ":/Icons/ico_unlinked.png", 1},
    {"RemoveCollision", ":/Icons/rb_no_collision.png", 1},
    {"AddCollision", ":/Icons/rb_collision.png", 1},
    {"Speed", ":/Icons/ico_dynamics.png", 1},
    {"CSGAlternateAdd", ":/IconsCreate/csg.png", 2},
    {"VoxAlternateAdd", ":/IconsCreate/vox.png", 1},
}};

// The sculpt brushes in construction order, one exclusive group that "Add" starts.
constexpr std::array<IconButton, 30> SCULPT_BRUSHES = {{
    {"Add", ":/Sculpt/Sculpt/Add.png", 2},
    {"Deform", ":/Sculpt/Sculpt/Deform.png", 1},
    {"DeformVolume", ":/Sculpt/Sculpt/DeformVolume.png", 1},
    {"Sub", ":/Sculpt/Sculpt/Sub.png", 1},
    {"AddStampCenter", ":/Sculpt/Sculpt/AddStampCenter.png", 1},
    {"SubStampCenter", ":/Sculpt/Sculpt/SubStampCenter.png", 1},
    {"AddStampEnds", ":/Sculpt/Sculpt/AddStampEnds.png", 1},
    {"SubStampEnds", ":/Sculpt/Sculpt/SubStampEnds.png", 1},
    {"Smooth", ":/Sculpt/Sculpt/Smooth.png", 1},
    {"Clay", ":/Sculpt/Sculpt/Clay.png", 1},
    {"Scrape", ":/Sculpt/Sculpt/Scrape.png", 1},
    {"Chisel", ":/Sculpt/Sculpt/Chisel.png", 1},
    {"Carve", ":/Sculpt/Sculpt/Carve.png", 1},
    {"Crease", ":/Sculpt/Sculpt/Crease.png", 1},
    {"Ridge", ":/Sculpt/Sculpt/Ridge.png", 1},
    {"Pinch", ":/Sculpt/Sculpt/Pinch.png", 1},
    {"Grow", ":/Sculpt/Sculpt/Grow.png", 1},
    {"Twist", ":/Sculpt/Sculpt/Twist.png", 1},
    {"Flatten", ":/Sculpt/Sculpt/Flatten.png", 1},
    {"SculptMove", ":/Icons/ico_moveObject.png", 1},
    {"SculptRotate", ":/Icons/rotate.png", 1},
    {"SculptScale", ":/Icons/ico_scale.png", 1},
    {"ScaleDirection", ":/Icons/ScaleDir.png", 1},
    {"Skew", ":/Icons/Skew.png", 1},
    {"Bend", ":/Icons/Bend.png", 1},
    {"Taper", ":/Icons/Taper.png", 1},
    {"Swirl", ":/Icons/Swirl.png", 1},
    {"Paint", ":/Icons/ico_paint.png", 1},
    {"Fill", ":/Icons/ico_fill.png", 1},
    {"Gradient", ":/Icons/ico_gradient.png", 1},
}};

// The render styles in their order; "RenderFlat" starts their group.
constexpr std::array<IconButton, 8> RENDER_STYLE_ICONS = {{
    {"RenderFlat", ":/Icons/flat.png", 2},
    {"RenderDepth", ":/Icons/depth.png", 1},
    {"RenderIds", ":/Icons/ids.png", 1},
    {"RenderNormals", ":/Icons/normals.png", 1},
    {"RenderShaded", ":/Icons/shaded.png", 1},
    {"RenderMatCap", ":/Icons/mat_cap.png", 1},
    {"RenderColor", ":/Icons/color.png", 1},
    {"RenderPbr", ":/Icons/pbr.png", 1},
}};
// Zero-based row of RenderMatCap in RENDER_STYLE_ICONS, counting from RenderFlat as 0. It has to
// be changed together with the order of that table.
constexpr size_t MATCAP_STYLE = 5;
// The first assemble buttons are the insert menu's.
constexpr size_t INSERT_TOOL_COUNT = 7;
constexpr float QUICK_BAR_ICON_SIDE = 30.0f;
// Leaves one pixel on each side of a 30-pixel button, as 34 does in a 36-pixel one.
constexpr int QUICK_BAR_ICON_FIT = 28;

// The menus of the columns, by the ids of their entries in order.
using MenuEntries = std::vector<const char*>;
// The order here is the order in the menu and is independent of the construction order in the
// tables above. The first id also supplies the menu's face, so moving another id to the front
// changes what the column shows at first.
const MenuEntries CSG_MENU = {"CSGUnion",       "CSGSubtraction",  "CSGContour", "CSGSplit",
                              "CSGCut",         "CSGClip",         "CSGIntersection", "VoxUnion",
                              "VoxSubtraction", "VoxIntersection", "CaptureMesh",     "CaptureAlpha"};
const MenuEntries ALTERNATE_ADD_MENU = {"CSGAlternateAdd", "VoxAlternateAdd"};
const MenuEntries TRANSFORM_MENU = {"Move",  "Pose",   "IKPose",           "Rotate", "RotateScale",
                                    "Scale", "Mirror", "ConstrainRotation", "ConstrainTranslation",
                                    "Align", "MatchTransform"};
const MenuEntries MATERIAL_MENU = {"MatchMaterial", "FlipNormals"};
const MenuEntries LINK_MENU = {"Link", "Unlink"};
const MenuEntries COLLISION_MENU = {"RemoveCollision", "AddCollision", "Speed"};
const MenuEntries BRUSH_MENU = {"Add",    "Sub",          "Clay",  "Scrape", "Chisel", "Carve", "Crease", "Ridge",
                                "Deform", "DeformVolume", "Pinch", "Grow",   "Twist",  "Flatten", "Smooth"};
const MenuEntries STAMP_MENU = {"AddStampCenter", "SubStampCenter", "AddStampEnds", "SubStampEnds"};
const MenuEntries DEFORM_MENU = {"ScaleDirection", "SculptScale", "SculptMove", "SculptRotate",
                                 "Skew",           "Bend",        "Taper",      "Swirl"};
const MenuEntries PAINT_MENU = {"Paint", "Gradient", "Fill"};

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
    // The path is read when the handler runs, not when the button is made, so the entry loads
    // whatever updateRecentFiles last stored in its name.
    emit Communicate::instance().LoadScene(UI::instance().recentFileButtons[I]->name, false);
}

template <size_t I>
void queueRecent()
{
    // This is what the button calls. It only appends the handler to the queue, so the scene is not
    // loaded from inside the button's own callback.
    uiActionQueue.push_back(uiActionRecent<I>);
}

// A callback receives no argument that could tell the entries apart, so each entry needs a
// function of its own with its number compiled in. For the sequence 0, 1, 2 the array is
// queueRecent<0>, queueRecent<1>, queueRecent<2>, and position i belongs to recentFileButtons[i].
template <size_t... I>
constexpr std::array<uiCallback, sizeof...(I)> recentInvokers(std::index_sequence<I...>)
{
    return {queueRecent<I>...};
}

// The tab bar's buttons: one exclusive group without actions, the checked one names the page.
constexpr std::array<const char*, 4> TAB_IDS = {"CreateTab", "RenderTab", "ShadersTab", "PhysicsTab"};

} // namespace

namespace {

// The icons the tree loaded, which outlast its buttons at exit.
std::vector<Shared<tav::Texture2D>>& loadedIcons()
{
    // Constructed on the first call, which comes at the latest while the UI constructor loads its
    // first icon. The vector is therefore complete before the UI object is, and C++ destroys
    // static objects in the reverse order of their completion.
    static std::vector<Shared<tav::Texture2D>> icons;
    return icons;
}

} // namespace

Shared<tav::Texture2D> loadIcon(const std::string& path, int fit, GLenum filter)
{
    Shared<tav::Texture> made(new tav::Texture2D(path, fit, fit, false, GL_CLAMP_TO_EDGE, filter));
    made->keepData = true;
    // The result can be a texture made earlier from the same path, as for Insert and InsertPaint,
    // so the button must get this pointer and not the one just made. In that case the fit and
    // filter of the later call have no effect.
    const Shared<tav::Texture2D> icon(tav::TextureManager::instance().addNamed(path, made));
    loadedIcons().push_back(icon);
    return icon;
}

// The buttons have to exist before buildColumns, which looks them up by id and also uses the file
// separator and the recent-file entries. The last two calls work on the finished tree: the toggles
// and the render-style buttons must be there before their states can be set from the settings.
UI::UI()
{
    buildFileMenuButtons();
    buildAssembleTools();
    buildSculptBrushes();
    buildSimulationButtons();
    buildViewButtons();
    buildTabs();
    buildBrushOptions();
    buildRenderStyleButtons();
    buildToolBoxes();
    buildColumns();
    syncCheckStates();
    storeDefaultOptions();
}

UI::~UI()
{
    // The boxes are not held by a smart pointer, so they are deleted by hand. After this body the
    // members are destroyed in reverse order of declaration: layouts, then containers, then
    // widgets, so the columns and menus go before the buttons they point to.
    for (uiToolBox* box : toolBoxes)
        delete box;
}

// Creates a button and hands it to widgets, which owns it from then on; callers must not delete
// the result. The returned pointer stays valid when the vector grows, because only the unique_ptr
// moves. The position in widgets matters too, since button() returns the first match.
template <class Button, class... Arguments>
Button* UI::make(Arguments&&... arguments)
{
    Button* made = new Button(std::forward<Arguments>(arguments)...);
    widgets.emplace_back(made);
    return made;
}

// Works like make, but for menus and separators, which go into containers and so are not found by
// button().
template <class Container, class... Arguments>
Container* UI::makeContainer(Arguments&&... arguments)
{
    Container* made = new Container(std::forward<Arguments>(arguments)...);
    containers.emplace_back(made);
    return made;
}

void UI::buildFileMenuButtons()
{
    // A fit of 0 keeps the logo at its own size, and nearest filtering samples it without blending
    // pixels.
    make<uiImageButton>(loadIcon(":/Icons/logo.ico", 0, GL_NEAREST), "FileMenu", 0, ICON_SIDE, ICON_SIDE);
    for (const char* id : FILE_COMMAND_IDS)
        make<uiTextButton>(id, 0, MENU_ENTRY_WIDTH, TEXT_HEIGHT);
    // These ids also stand in FILE_COMMAND_IDS, so the loop above has already made their buttons
    // and the lookup cannot return null.
    for (const char* id : FILE_TOGGLE_IDS)
        button(id)->checkable = true;
    fileMenuSeparator = make<uiSeparatorButton>();
    // Has one callback per entry, because both this array and the loop below take their length
    // from RECENT_FILES_MAX.
    const auto invokers = recentInvokers(std::make_index_sequence<RECENT_FILES_MAX>());
    for (size_t i = 0; i < RECENT_FILES_MAX; ++i) {
        uiTextButton* entry = make<uiTextButton>("Recent" + std::to_string(i), 0, MENU_ENTRY_WIDTH, TEXT_HEIGHT);
        // Stays hidden until updateRecentFiles has a path for it; before that its name holds no
        // file to load.
        entry->hidden = true;
        entry->text = "#";
        entry->callback = invokers[i];
        recentFileButtons.push_back(entry);
    }
    for (const char* id : {"Undo", "Redo"}) {
        // The resource is named after the id, so Undo loads :/Icons/Undo.png. Renaming an id here
        // also changes the file that is looked for.
        const std::string icon = std::string(":/Icons/") + id + ".png";
        make<uiImageButton>(loadIcon(icon, ICON_FIT, GL_LINEAR), id, 0, ICON_SIDE, ICON_SIDE)->checkable = false;
    }
}

void UI::makeToolButton(const char* id, const char* iconPath, int groupMode)
{
    uiImageButton* made =
        make<uiImageButton>(loadIcon(iconPath, ICON_FIT, GL_LINEAR), id, groupMode, ICON_SIDE, ICON_SIDE);
    // A null selector means that the id has no tool handler; the callback is then left as the
    // button's constructor set it, and the caller can assign one.
    if (const uiToolSelector* selector = uiToolSelectorFor(id))
        made->callback = selector->queueHandler;
}

void UI::buildAssembleTools()
{
    for (const IconButton& tool : ASSEMBLE_BUTTONS)
        makeToolButton(tool.id, tool.iconPath, tool.groupMode);
    // Assigned after the loop, so these two handlers replace anything makeToolButton may have set
    // for the same ids.
    button("CSGAlternateAdd")->callback = [] { uiActionQueue.push_back(uiActionCSGAlternateAdd); };
    button("VoxAlternateAdd")->callback = [] { uiActionQueue.push_back(uiActionVoxAlternateAdd); };
    // Stands for all the tools from Insert to Speed, which share one group. CSGAlternateAdd starts
    // another, so the last two rows of the table are outside it.
    assembleToolGroup = button("Insert")->group;
}

void UI::buildSculptBrushes()
{
    for (const IconButton& brush : SCULPT_BRUSHES)
        makeToolButton(brush.id, brush.iconPath, brush.groupMode);
    // Deform joined the group that Add started, so its pointer names the group of the whole brush
    // table.
    sculptToolGroup = button("Deform")->group;
}

void UI::buildRenderStyleButtons()
{
    std::vector<uiButton*> styles;
    for (const IconButton& style : RENDER_STYLE_ICONS)
        styles.push_back(make<uiImageButton>(loadIcon(style.iconPath, QUICK_BAR_ICON_FIT, GL_LINEAR), style.id,
                                             style.groupMode, QUICK_BAR_ICON_SIDE, QUICK_BAR_ICON_SIDE));
    for (uiButton* style : styles)
        style->availableWhileBlocked = true;
    renderStyleMenu = makeContainer<uiClickMenu>(styles, MATCAP_STYLE, true);
}

// The menu receives plain pointers and the buttons stay owned by widgets, while the menu itself is
// owned by containers. Both kinds start at entry 0.
uiBase* UI::makeMenu(bool holdToOpen, const std::vector<const char*>& ids)
{
    std::vector<uiButton*> entries;
    // Each id must belong to a button that is already made: button() answers null for an unknown
    // one, and that null would be put into the menu unchecked.
    for (const char* id : ids)
        entries.push_back(button(id));
    if (holdToOpen)
        return makeContainer<uiHoldMenu>(entries, 0, false);
    return makeContainer<uiClickMenu>(entries, 0, false);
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
    // Tab 0 passes 2 and starts a new group, and tabs 1 to 3 pass 1 and join it. Without that 2
    // the tabs would join the sculpt brushes, whose group is the last one started before this
    // step, and checking a tab would compete with the chosen brush.
    for (size_t i = 0; i < TAB_IDS.size(); ++i)
        make<uiImageButton>(Shared<tav::Texture2D>(), TAB_IDS[i], i == 0 ? 2 : 1, ICON_SIDE, ICON_SIDE);
}

void UI::buildBrushOptions()
{
    // The label and the id are given separately, so this button reads "Lock" but is looked up as
    // LockSizeWithZoom.
    uiTextButton* lock = make<uiTextButton>("Lock", "LockSizeWithZoom", 0, 0.0f, TEXT_HEIGHT);
    lock->checkable = true;
    lock->callback = [] { uiActionQueue.push_back(uiActionToggleBrushSizeLock); };
}

void UI::buildToolBoxes()
{
    // The five boxes are made directly after one another because only the first sets the current
    // action group. A step between them that started another group would draw the buttons of the
    // later boxes into that group.
    toolBoxTool = new uiToolBox(tav::ToolViewTool, "Tool");
    toolBoxItem = new uiToolBox(tav::ToolViewItem, "Item");
    toolBoxAxis = new uiToolBox(tav::ToolViewAxis, "Axis");
    toolBoxSection = new uiToolBox(tav::ToolViewSection, "Section");
    toolBoxAlpha = new uiToolBox(tav::ToolViewAlpha, "Alpha");
    // The destructor deletes the boxes through this list and activeToolBox searches it, so a box
    // missing here would leak and could not become the active one.
    toolBoxes = {toolBoxTool, toolBoxItem, toolBoxAxis, toolBoxSection, toolBoxAlpha};
}

void UI::buildColumns()
{
    std::vector<uiButton*> fileEntries = {button("FileMenu")};
    for (const char* id : FILE_COMMAND_IDS)
        fileEntries.push_back(button(id));
    fileEntries.push_back(fileMenuSeparator);
    // All the entries go in now, hidden ones included. A change of the recent files then only has
    // to switch their hidden flags and names, and the menu need not be rebuilt.
    fileEntries.insert(fileEntries.end(), recentFileButtons.begin(), recentFileButtons.end());
    fileMenu = makeContainer<uiFixedFaceMenu>(fileEntries);
    std::vector<uiButton*> insertTools;
    // Takes rows 0 to 6, from Insert to DistributeOnSurface, and stops before CSGUnion. A new
    // insert tool has to be placed among these rows and INSERT_TOOL_COUNT raised with it.
    for (size_t i = 0; i < INSERT_TOOL_COUNT; ++i)
        insertTools.push_back(button(ASSEMBLE_BUTTONS[i].id));
    insertMenu = makeContainer<uiHoldMenu>(insertTools, 0, false);

    // The layouts vector owns the column and the member keeps a plain pointer to it. A braced list
    // is evaluated from left to right, so the menus and separators are also created in their order
    // in the column. insertMenu must be set before this point, or the list would take a null
    // pointer.
    assembleColumn =
        layouts
            .emplace_back(std::make_unique<uiLayout>(
                true, std::vector<uiBase*>{insertMenu, makeMenu(true, CSG_MENU), makeMenu(false, ALTERNATE_ADD_MENU),
                                           button("SetParent"), makeContainer<uiSeparator>(),
                                           makeMenu(true, TRANSFORM_MENU), makeContainer<uiSeparator>(),
                                           makeMenu(true, MATERIAL_MENU), makeMenu(true, LINK_MENU),
                                           makeMenu(true, COLLISION_MENU)}))
            .get();
    // Uses fileMenu, which is likewise null until it is assigned at the top of this function.
    sculptColumn =
        layouts
            .emplace_back(std::make_unique<uiLayout>(
                true, std::vector<uiBase*>{fileMenu, button("Undo"), button("Redo"), makeContainer<uiSeparator>(),
                                           makeMenu(true, BRUSH_MENU), makeMenu(true, STAMP_MENU),
                                           makeMenu(true, DEFORM_MENU), makeMenu(true, PAINT_MENU)}))
            .get();
}

void UI::releaseIconGLObjects()
{
    // A texture is listed once for each loadIcon call, so an icon shared by two buttons gets this
    // call twice.
    for (const Shared<tav::Texture2D>& icon : loadedIcons())
        icon->releaseGLObject();
}

// Searches in construction order, so the earliest of several buttons with one id wins. The tool
// boxes make their buttons themselves, outside make, so an id such as ToolSelect is not found
// here. Callers have to expect null for an unknown id.
uiButton* UI::button(const std::string& id) const
{
    for (const auto& widget : widgets)
        if (widget->id == id)
            return widget.get();
    return nullptr;
}

// Keeps construction order and returns an empty vector when nothing matches. The pointers are
// borrowed from widgets.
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
        // With two recent files, entries 0 and 1 are shown and those from 2 on are hidden. A
        // hidden entry keeps its old name, and files beyond the last button are not shown.
        entry->hidden = i >= recentFiles.size();
        if (!entry->hidden)
            entry->name = recentFiles[i];
    }
}
