#pragma once

// The widgets the tool palette is made of: uiToolButton, an icon button with a palette level;
// uiButtonsList, a titled section of such buttons, drawn for the level of the tool box whose palette
// is open; and uiToolsList, the titled list of the custom tools' views (or, for "Assets", of the
// asset library's files). GUI thread only.

#include "OpenGL/Gui/Gui.h"

#include <cstdint>
#include <deque>
#include <string>

namespace tav {
class ToolView;
}

class uiToolsList;

// Whether the section drawn last was open.
extern bool sectionOpen;
// The list whose row control ("Add", "Refresh", "Clear") was pressed in this frame; its row action
// reads it after the frame and clears it.
extern uiToolsList* pressedToolsList;

// The side of a tile of the lists' grids, and the tallest the Tools grid grows (five rows).
inline constexpr int32_t TOOL_TILE_SIDE = 64;
inline constexpr int32_t TOOL_GRID_MAX_HEIGHT = 320;
// The Tools grid's height for `count` shown entries: rows of five tiles, at most five rows.
int32_t toolGridHeight(int32_t count);
// A tile starts a new row when it would reach the content width from the row's width so far.
bool toolTileWraps(float rowWidth, float contentWidth);

// The row actions of the pressed list, to the main window: the Tools list adds custom tool files,
// renders its previews again or unregisters every entry; the Assets list adds an asset folder,
// scans its folders again or forgets them. While actions are blocked (a load runs), Add and Clear
// do nothing: a second load would unblock the program under the first, and a clear while a scene
// load keeps the history off would lose the entries for good.
void uiActionToolsListAdd();
void uiActionToolsListRefresh();
void uiActionToolsListClear();

// A palette entry: offered in a palette of level h only when its level is at least h.
class uiToolButton : public uiImageButton {
public:
    uiToolButton(int32_t paletteLevel, const Shared<tav::Texture2D>& buttonIcon, const std::string& buttonId, int groupMode,
                 float buttonWidth, float buttonHeight);

    int32_t level;
};

// A section of palette buttons; it does not own them. Its own draw is the base one: the palette
// draws it with drawForLevel.
class uiButtonsList : public uiBase {
public:
    explicit uiButtonsList(const std::string& title);

    // The section titled `title`, open by default (a bullet header when no button is offered), with
    // the buttons of level `level` or above in rows that wrap at the content width less the scroll
    // bar's and one pixel; `clicked` is the button pressed in this draw, else null. The wrap is
    // tested before a button's width is added, so a row may pass the limit by less than a button.
    void drawForLevel(int32_t level);
    // The buttons of level `level` or above.
    int visibleCount(int32_t level) const;

    std::string title;
    std::deque<uiToolButton*> buttons;
    uiToolButton* clicked = nullptr;
};

// The views of the palette's custom tools, in registration order. Only the register and unregister
// commands insert and remove them; removing an entry destroys its view.
class uiToolsList : public uiBase {
public:
    explicit uiToolsList(const std::string& title);

    // The list's collapsing section: the row controls, for "Tools" the hint, then the grid of the
    // entries the active tool box takes (single curves for the Axis and Section boxes) or, for the
    // palette's Assets list, of the asset library's files. A left click on an entry gives the box a
    // copy of its tool and closes the palette; a right click deletes the entry after the frame; a
    // click on an asset loads it in the background into the box. While actions are blocked, entries
    // and assets take no clicks. `vertical` is not used.
    void draw(bool vertical) override;
    // Appends the view for a negative index, else inserts it there; answers its position.
    int32_t insert(tav::ToolView* view, int32_t index);
    // Destroys the view at the position and erases the entry; nothing for a position outside the list.
    void remove(int32_t index);

    std::string title;
    std::deque<tav::ToolView*> entries;
};
