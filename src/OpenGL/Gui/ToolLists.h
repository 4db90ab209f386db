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

// Whether the section drawn last was open.
extern bool sectionOpen;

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

    // The list's collapsing section; the grid of its entries comes with the tool previews.
    void draw(bool vertical) override;
    // Appends the view for a negative index, else inserts it there; answers its position.
    int32_t insert(tav::ToolView* view, int32_t index);
    // Destroys the view at the position and erases the entry; nothing for a position outside the list.
    void remove(int32_t index);

    std::string title;
    std::deque<tav::ToolView*> entries;
};
