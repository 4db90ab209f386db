/*
 * Draws the palette's collapsing sections: rows of tool buttons filtered by level, and lists whose
 * tiles are stored tools or asset files. A left click on a stored tool hands it to the box that
 * checkedToolBox finds, while a click on a file starts a loading task for that box. The Add,
 * Refresh and Clear controls note their list in pressedToolsList and queue a function, which later
 * emits the matching signal. Tiles and these actions heed actionsBlocked, and the asset files are
 * read under the library's mutex.
 */
#include "OpenGL/Toolbar/ToolLists.h"

#include "AssetManager.h"
#include "BackgroundTasks.h"
#include "Communicate.h"
#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Toolbar/ToolsPanel.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Gui/CollapsingSection.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "Scene/ToolTree/Tool.h"

#include <imgui.h>

#include <QMutexLocker>

#include <algorithm>
#include <memory>
#include <string>

// Each header drawn here or by a tool box overwrites this, so it tells the state of the section
// drawn last.
bool sectionOpen = false;
// Queued actions take no arguments, so the pressed list travels here. There is one slot: a second
// press before the queue runs replaces the first.
uiToolsList* pressedToolsList = nullptr;

namespace {

// The space a closed section leaves below its header.
constexpr float CLOSED_SECTION_GAP = 3.0f;
// Serves the height calculation alone; where a row really breaks is decided by toolTileWraps from
// the content width.
constexpr int32_t TOOL_GRID_COLUMNS = 5;
// The scrollbar is permanent, so the content width, and with it the wrapping, does not depend on
// how many tiles there are.
constexpr ImGuiWindowFlags GRID_FLAGS = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize
    | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysVerticalScrollbar;
constexpr ImGuiWindowFlags TEXT_TILE_FLAGS = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize
    | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse;
constexpr ImU32 EVEN_TEXT_TILE = 0xffaaaaaau;
constexpr ImU32 ODD_TEXT_TILE = 0xff888888u;
constexpr ImU32 TEXT_TILE_TEXT = 0xff000000u;
const ImVec4 HINT_COLOUR(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f, 1.0f);
const ImVec2 TILE{float(TOOL_TILE_SIDE), float(TOOL_TILE_SIDE)};

void closeSection()
{
    sectionOpen = false;
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + CLOSED_SECTION_GAP);
}

void moveCursorDown(float pixels) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + pixels); }

// A visible button under an invisible one that takes the click, so that each list has its own
// identity for the same text.
void drawRowControl(uiToolsList& list, const char* text, UIAction action)
{
    const ImVec2 at = ImGui::GetCursorPos();
    ImGui::Button(text);
    const ImVec2 size = ImGui::GetItemRectSize();
    ImGui::SetItemAllowOverlap();
    ImGui::SetCursorPos(at);
    // The title is part of the identity: for the list titled "Tools" the Add control is
    // "ToolsAdd", distinct from the Add of a list with another title.
    if (ImGui::InvisibleButton((list.title + text).c_str(), size)) {
        pressedToolsList = &list;
        uiActionQueue.push_back(action);
    }
    if (ImGui::IsItemHovered())
        drawItemUnderline();
}

// The tool box whose palette is open, found as uiToolBox::activeToolBox finds it but unchecking
// nothing.
uiToolBox* checkedToolBox()
{
    for (uiToolBox* box : UI::instance().toolBoxes)
        for (size_t i = 0; i < uiToolBox::ACTIVATING_BUTTON_COUNT; ++i)
            if (box->buttons[i]->isChecked()) {
                tav::currentToolView = box->view;
                return box;
            }
    return nullptr;
}

bool takesOnlyCurves(const tav::ToolView& view) { return view.kind == tav::ToolViewAxis || view.kind == tav::ToolViewSection; }

// Axis and section boxes are offered single curves alone, so an entry without a tool is hidden
// from them. Other boxes see all entries, empty ones included.
bool entryShown(const tav::ToolView& active, const tav::ToolView& entry)
{
    return !takesOnlyCurves(active) || (entry.activeTool && entry.activeTool->isSingleCurve());
}

// The grid's wrap: a new row, without spacing, when the next tile would reach the content width.
void placeTile(float& rowWidth, float contentWidth)
{
    // The caller has already put the cursor beside the previous tile, and NewLine takes it to the
    // next row. The width added below is that of the tile about to be drawn.
    if (toolTileWraps(rowWidth, contentWidth)) {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
        ImGui::NewLine();
        ImGui::PopStyleVar();
        rowWidth = 0.0f;
    }
    rowWidth += float(TOOL_TILE_SIDE);
}

// The box's checked buttons are let go (a non-exclusive group told that none is selected) and its
// view takes a copy of the entry's tool where the entry holds it; the palette closes.
void takeEntryIntoBox(uiToolBox& box, tav::ToolView& entry)
{
    for (size_t i = 0; i < uiToolBox::ACTIVATING_BUTTON_COUNT; ++i) {
        uiImageButton* button = box.buttons[i];
        if (!button->isChecked())
            continue;
        button->checked = false;
        if (button->group && !button->group->exclusive)
            button->group->select(nullptr);
    }
    box.view->ReceiveSimpleTool(0, true, entry.activeTool, entry.storedMatrix());
    // Cleared after the tool is received, so the flag ends false whatever ReceiveSimpleTool does
    // to it.
    box.view->changed = false;
    // Only a request, because the grid that called this is still being drawn and must reach its
    // EndChild.
    tav::closePopupRequest = true;
}

void drawToolGrid(uiToolsList& list, const tav::ToolView& active, uiToolBox& box, int32_t count)
{
    ImGui::Separator();
    moveCursorDown(1.0f);
    ImGui::BeginChild((list.title + "content").c_str(), ImVec2(0, float(toolGridHeight(count))), false, GRID_FLAGS);
    const float contentWidth = ImGui::GetWindowContentRegionWidth();
    float rowWidth = 0.0f;
    // k counts hidden entries too, so a tile's identity does not depend on which other entries the
    // filter hides.
    for (size_t k = 0; k < list.entries.size(); ++k) {
        tav::ToolView& entry = *list.entries[k];
        if (!entryShown(active, entry))
            continue;
        placeTile(rowWidth, contentWidth);
        const ImVec2 at = ImGui::GetCursorPos();
        // ImageButton takes its identity from the texture, so entries with equal texture names
        // would clash without the index.
        ImGui::PushID(int(k));
        const bool pressed = ImGui::ImageButton(reinterpret_cast<ImTextureID>(uintptr_t(entry.previewTextureName())),
                                                TILE, ImVec2(0, 1), ImVec2(1, 0), 0);
        ImGui::PopID();
        if (pressed && !actionsBlocked)
            takeEntryIntoBox(box, entry);
        if (ImGui::IsItemHovered())
            drawItemUnderline();
        ImGui::SetItemAllowOverlap();
        ImGui::SetCursorPos(at);
        // The left button belongs to the image and the right one to this overlay. The entry is
        // merely marked for deletion, as removing it here would change the list under the loop.
        if (!actionsBlocked
            && ImGui::InvisibleButton(std::to_string(k).c_str(), TILE, ImGuiButtonFlags_MouseButtonRight))
            pendingToolViewDelete = &entry;
        ImGui::SameLine(0, 0);
    }
    ImGui::EndChild();
}

// A file without thumbnail: its name on a grey tile, the two greys alternating.
bool drawTextTile(const QFileInfo& file, int32_t j)
{
    ImGui::PushStyleColor(ImGuiCol_ChildBg, j % 2 ? ODD_TEXT_TILE : EVEN_TEXT_TILE);
    ImGui::PushStyleColor(ImGuiCol_Text, TEXT_TILE_TEXT);
    // This child is left open on return. The caller tests the hover on the button inside it first
    // and then calls EndChild, after which the last item would be the child itself.
    ImGui::BeginChild(("##child" + std::to_string(j)).c_str(), TILE, false, TEXT_TILE_FLAGS);
    const ImVec2 at = ImGui::GetCursorPos();
    // The name goes in as an argument and not as the format, so a percent sign in it is printed as
    // it stands.
    ImGui::TextWrapped("%s", file.fileName().toStdString().c_str());
    ImGui::SetItemAllowOverlap();
    ImGui::SetCursorPos(at);
    const bool clicked = ImGui::InvisibleButton(std::to_string(j).c_str(), TILE);
    ImGui::PopStyleColor(2);
    return clicked;
}

// The asset library's files, with the library's lock held by the caller.
void drawAssetGrid(uiToolsList& list, uiToolBox* box)
{
    tav::AssetManager& assets = tav::AssetManager::instance();
    if (assets.files.empty())
        return;
    ImGui::Separator();
    moveCursorDown(1.0f);
    // A height of 0 lets the child fill the rest of the window. When less than the maximum grid
    // height is left, that height is asked for instead, so the grid does not shrink to a sliver.
    const bool littleRoomLeft =
        ImGui::GetMainViewport()->Size.y - ImGui::GetCursorPosY() < float(TOOL_GRID_MAX_HEIGHT);
    ImGui::BeginChild((list.title + "content").c_str(), ImVec2(0, littleRoomLeft ? float(TOOL_GRID_MAX_HEIGHT) : 0.0f),
                      false, GRID_FLAGS);
    const float contentWidth = ImGui::GetWindowContentRegionWidth();
    float rowWidth = 0.0f;
    for (size_t j = 0; j < assets.files.size(); ++j) {
        const QFileInfo& file = assets.files[j];
        placeTile(rowWidth, contentWidth);
        // The thumbnails may be fewer than the files, so a file beyond their end gets a text tile.
        // The copied pointer keeps the texture alive while the tile is drawn.
        const Shared<tav::Texture2D> thumbnail = j < assets.thumbnails.size() ? assets.thumbnails[j] : Shared<tav::Texture2D>();
        bool clicked = false;
        if (thumbnail) {
            ImGui::PushID(int(j));
            clicked = ImGui::ImageButton(reinterpret_cast<ImTextureID>(uintptr_t(thumbnail->id())), TILE,
                                         ImVec2(0, 0), ImVec2(1, 1), 0);
            ImGui::PopID();
        } else {
            clicked = drawTextTile(file, int32_t(j));
        }
        clicked = clicked && !actionsBlocked;
        if (ImGui::IsItemHovered()) {
            tav::itemTooltip(file.absoluteFilePath().toStdString());
            drawItemUnderline();
        }
        // Closes the child that drawTextTile opened; tiles with a thumbnail open none.
        if (!thumbnail)
            ImGui::EndChild();
        if (clicked) {
            emit Communicate::instance().BlockAllActions(true, "Loading");
            // The path is copied into the task because `file` refers into the library's list,
            // which may change once the lock is released. The box may be null here, as files are
            // listed without a checked box too.
            const std::string path = file.absoluteFilePath().toStdString();
            startTask([path, box] { loadAssetTask(path, box); });
        }
        if (j + 1 < assets.files.size())
            ImGui::SameLine(0, 0);
    }
    ImGui::EndChild();
}

// The pressed list's signal: Tools or Assets; nothing for another list. Blocked, only the refresh
// acts.
void runRowAction(void (Communicate::*forTools)(), void (Communicate::*forAssets)(), bool whileBlocked)
{
    // Taken and cleared before the block is tested, so a dropped press cannot be picked up by a
    // later action.
    uiToolsList* list = pressedToolsList;
    pressedToolsList = nullptr;
    if (actionsBlocked && !whileBlocked)
        return;
    tav::ToolsPanel& palette = tav::ToolsPanel::instance();
    Communicate& bus = Communicate::instance();
    if (list == &palette.customTools)
        emit(bus.*forTools)();
    else if (list == &palette.assets)
        emit(bus.*forAssets)();
}

} // namespace

// Rounds up to whole rows: 11 tiles give (11 + 4) / 5 = 3 rows, 5 give one and 0 give no height.
// Beyond the maximum the child scrolls.
int32_t toolGridHeight(int32_t count)
{
    return std::min((count + TOOL_GRID_COLUMNS - 1) / TOOL_GRID_COLUMNS * TOOL_TILE_SIDE, TOOL_GRID_MAX_HEIGHT);
}

// Reaching the width exactly already wraps. If the side were 64, a width of 320 would hold four
// tiles, since 256 + 64 is not below 320, and 321 would hold five.
bool toolTileWraps(float rowWidth, float contentWidth) { return rowWidth + float(TOOL_TILE_SIDE) >= contentWidth; }

// The block is tested when the queue runs the action, so an Add pressed just before a block begins
// is dropped as well.
void uiActionToolsListAdd() { runRowAction(&Communicate::AddCustomTools, &Communicate::AddAssets, false); }
void uiActionToolsListRefresh()
{
    runRowAction(&Communicate::RefreshCustomTools, &Communicate::RefreshAssets, true);
}
void uiActionToolsListClear() { runRowAction(&Communicate::ClearCustomTools, &Communicate::ClearAssets, false); }

// The level is the highest one at which the button still shows: with level 1 it appears in lists
// drawn for 0 and 1 but not for 2.
uiToolButton::uiToolButton(int32_t paletteLevel, const Shared<tav::Texture2D>& buttonIcon, const std::string& buttonId,
                           int groupMode, float buttonWidth, float buttonHeight)
    : uiImageButton(buttonIcon, buttonId, groupMode, buttonWidth, buttonHeight), level(paletteLevel)
{
}

uiButtonsList::uiButtonsList(const std::string& title) : title(title) {}

// Uses the same test as the loop in drawForLevel; the two must agree, or a section could open with
// nothing in it.
int uiButtonsList::visibleCount(int32_t level) const
{
    int count = 0;
    for (const uiToolButton* button : buttons)
        count += button->level >= level ? 1 : 0;
    return count;
}

void uiButtonsList::drawForLevel(int32_t level)
{
    // Valid until the next draw, so the caller has to read it after this one. Should several
    // buttons report a click, the last one stays.
    clicked = nullptr;
    const int count = visibleCount(level);
    // A section without buttons for this level shows a bullet and is treated as closed, even if
    // ImGui reports it open.
    const bool open =
        tav::collapsingSection(title, "", true, count == 0 ? ImGuiTreeNodeFlags_Bullet : 0, nullptr, false) && count > 0;
    if (!open) {
        closeSection();
        return;
    }
    sectionOpen = true;
    // A row ends once the buttons placed reach this limit. A content width of 315 and a scrollbar
    // of 14 give 300, so with buttons 75 wide the fifth starts a new row.
    const float rowLimit =
        ImGui::GetWindowContentRegionWidth() - ImGui::GetStyle().ScrollbarSize - 1.0f;
    float x = 0.0f;
    for (uiToolButton* button : buttons) {
        if (button->level < level)
            continue;
        if (x >= rowLimit) {
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
            ImGui::NewLine();
            ImGui::PopStyleVar();
            x = 0.0f;
        }
        x += button->width;
        if (button->drawButton("", ButtonStylePlain, true) > ButtonHovered)
            clicked = button;
        ImGui::SameLine(0, 0);
    }
    ImGui::NewLine();
}

uiToolsList::uiToolsList(const std::string& title) : title(title) {}

void uiToolsList::draw(bool)
{
    if (!tav::collapsingSection(title, "", true, 0, nullptr, false)) {
        closeSection();
        return;
    }
    sectionOpen = true;
    drawRowControl(*this, "Add", uiActionToolsListAdd);
    ImGui::SameLine(0, 0);
    drawRowControl(*this, "Refresh", uiActionToolsListRefresh);
    ImGui::SameLine(0, 0);
    drawRowControl(*this, "Clear", uiActionToolsListClear);
    if (title == "Tools") {
        // The hint sits 3 pixels lower than the controls; restoring y keeps that shift from moving
        // what follows.
        const float y = ImGui::GetCursorPosY();
        ImGui::SameLine(0, 0);
        moveCursorDown(3.0f);
        ImGui::TextColored(HINT_COLOUR, "   (LMB select, RMB delete)");
        ImGui::SetCursorPosY(y);
    }
    const bool isAssets = this == &tav::ToolsPanel::instance().assets;
    // Held through a pointer because only the asset list locks; the lock then lasts until the
    // function returns, covering the whole file grid.
    std::unique_ptr<QMutexLocker> assetsLock;
    if (isAssets)
        assetsLock = std::make_unique<QMutexLocker>(&tav::AssetManager::instance().mutex);
    // The asset list goes on without entries, since its files live in the library.
    if (!isAssets && entries.empty())
        return;
    uiToolBox* box = checkedToolBox();
    int32_t count = 0;
    if (box)
        count = int32_t(std::count_if(entries.begin(), entries.end(),
                                      [box](const tav::ToolView* entry) { return entryShown(*box->view, *entry); }));
    // Without a checked box the count stays 0, so a plain list shows just its controls. In the
    // asset list, entries that suit the box are drawn in place of the files.
    if (count > 0) {
        drawToolGrid(*this, *box->view, *box, count);
        return;
    }
    if (isAssets)
        drawAssetGrid(*this, box);
}

// The list owns the view from here on, because remove deletes it, so the same view must not be
// inserted twice. With three entries, -1 or 4 appends and returns 3, while 1 moves the later
// entries up.
int32_t uiToolsList::insert(tav::ToolView* view, int32_t index)
{
    if (index < 0 || size_t(index) > entries.size()) {
        entries.push_back(view);
        return int32_t(entries.size()) - 1;
    }
    entries.insert(entries.begin() + index, view);
    return index;
}

// An index out of range is ignored. Otherwise the view is destroyed and later entries move down by
// one, so indices kept from before no longer fit.
void uiToolsList::remove(int32_t index)
{
    if (index < 0 || size_t(index) >= entries.size())
        return;
    delete entries[size_t(index)];
    entries.erase(entries.begin() + index);
}
