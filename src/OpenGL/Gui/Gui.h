#pragma once

// The retained widget tree of the toolbar, drawn each frame with the immediate-mode GUI: the base
// widget, the buttons with their checked state and exclusive groups, the separators, and the layout
// of a row or column of widgets. The widgets draw in place in the current GUI window. A press never
// acts during the frame: the callbacks the UI installs queue a deferred handler. GUI thread only.
//
// Contents
//   - GUI frame state, groups, buttons, separators, rows and columns    (Gui.cpp)
//   - button drawing, press detection, tooltips and the icon layout     (ButtonDrawing.cpp)
//   - menus                                                             (Menu.h)

#include "Memory/Shared.h"
#include "OpenGL/Device/Texture2D.h"

#include <imgui.h>

#include <cstdint>
#include <string>
#include <vector>

// A button's action: a plain function that queues the button's deferred handler.
using uiCallback = void (*)();

class uiActionGroup;
class _uiMenuBase;

// ---- GUI frame state ------------------------------------------------------------------------------
// Written by the in-view GUI at the start of every GUI frame: the viewport's left button now and at
// the previous GUI frame, whether the head-mounted display is active, the viewport's running time.
extern bool uiMouseDown;
extern bool uiMouseDownPrevious;
extern bool uiVrActive;
extern double uiFrameTime;

// The left button went down (a press), came up (a release) or stayed down (a hold) between the
// previous GUI frame and this one.
bool uiPressHappened();
bool uiReleaseHappened();
bool uiHoldHappened();

// Tooltips show only while this is set; the in-view GUI switches it off around some rows.
extern bool tooltipsEnabled;
// The GUI style's popup background, taken once the style is set up; tooltips are drawn on it.
extern ImU32 tooltipBackground;
// The groups of the assemble tools and of the sculpt tools: their checked buttons are black while
// an action of their kind is the selected one.
extern uiActionGroup* assembleToolGroup;
extern uiActionGroup* sculptToolGroup;

// How drawButton draws: the plain toolbar form, a menu popup's entry (icon and a 200-pixel label),
// a menu's face (corner marker; a press is reported, not clicked), dimmed (no press), the face of an
// open menu (underlined) and the dimmed face of an open menu. Text buttons draw one way.
enum ButtonStyle : int {
    ButtonStylePlain = 0,
    ButtonStylePopupEntry = 1,
    ButtonStyleMenuFace = 2,
    ButtonStyleDimmed = 3,
    ButtonStyleOpenMenuFace = 4,
    ButtonStyleDimmedOpenMenuFace = 5,
};

// What drawButton answers.
enum ButtonDrawResult : int {
    ButtonNotHovered = 0,
    ButtonHovered = 1,
    ButtonPressed = 2,
};

// How an icon of the given texels fills a button of width x height. An icon smaller than the
// button keeps one texel per pixel, centred by padding; when the padding would split a pixel the
// first texel column or row is dropped instead. An icon at least as large as the button, or one
// without texels (an image that failed to load), is scaled into the button inside a 1-pixel frame.
// Either way the item is width x height, unless the icon is larger than the button in one
// direction only: its padding there is negative, which the drawing replaces by the frame padding.
struct IconLayout {
    bool scaled;
    ImVec2 size;
    ImVec2 uv0;
    ImVec2 uv1;
    ImVec2 padding;
};
IconLayout iconLayout(int texelsWide, int texelsHigh, float width, float height);

// Base of every widget.
class uiBase {
public:
    // Draws nothing; in a row (not vertical) the next widget follows on the same line with no
    // spacing.
    virtual void draw(bool vertical);
    virtual ~uiBase() = default;
    // Width and height; (0, 0) here.
    virtual ImVec2 size();

    // A disabled widget is drawn but does not respond.
    bool enabled = true;
};

class uiButton;

// Makes checkable buttons mutually exclusive. Membership is the members' `group` pointer.
class uiActionGroup : public uiBase {
public:
    explicit uiActionGroup(bool exclusive) : exclusive(exclusive) {}

    // Unchecks the previous selection with notification (its callback runs even when it was
    // already unchecked), then selects `button` (or none).
    void select(uiButton* button);

    uiButton* selected = nullptr;
    // Exclusive: a click always checks (one stays checked); otherwise a click on the checked member
    // unchecks it, so at most one is checked.
    bool exclusive;
};

// The group that a new button made in group mode 1 joins; the newest group started.
extern uiActionGroup* currentActionGroup;
// A group that lives for the run, like the widgets; it outlasts every button at exit.
uiActionGroup* newActionGroup(bool exclusive);

// A clickable widget with a checked state. Group modes: 0 no group, not checkable; 1 join
// currentActionGroup (starting one when there is none); 2 start a new exclusive group. The first
// button of a new group starts checked and selected, without running its callback.
class uiButton : public uiBase {
public:
    uiButton(const std::string& id, int groupMode, float width, float height);
    ~uiButton() override;

    void draw(bool vertical) override;
    ImVec2 size() override;
    // As a user press: runs the callback of a button that is not checkable; checks a member of an
    // exclusive group (with notification); toggles any other checkable button (with notification).
    virtual void click();
    // Enabled, checkable and checked.
    virtual bool isChecked() const;
    // Draws the button in the given ButtonStyle and detects a press: answers a ButtonDrawResult.
    // The tooltip text follows the button's name; showChecked lets a checked button show it. In the
    // plain and popup-entry styles a press runs click before the call returns. Nothing here.
    virtual int drawButton(const std::string& tooltip, int style, bool showChecked);
    // The side of the icon a popup entry shows; 0 without one.
    virtual float iconSize();

    // Sets the checked state. Checking selects the button in its group (which unchecks the old
    // selection with notification) and makes it its menu's face (the old face is unchecked with
    // notification while it is still checked); unchecking clears a free group's selection. With
    // `notify` the callback runs last, changed or not. A button that is not checkable ignores it.
    void setChecked(bool checked, bool notify);
    // Presses count: the button is usable with (or without) the head-mounted display, and a
    // background task blocking all actions lets it be.
    bool available() const;

    // The action id the button is found by in the UI tree ("SaveAs").
    std::string id;
    uiActionGroup* group = nullptr;
    // The menu whose entries hold the button and whose face follows its checks; set by the menu.
    _uiMenuBase* parentMenu = nullptr;
    // The id split into words ("Save As"): label, tooltip and hint text.
    std::string name;
    float width;
    float height;
    bool checkable = false;
    bool checked = false;
    // The pointer was over the button when it was last drawn (text buttons and popup entries).
    bool hovered = false;
    bool hidden = false;
    bool availableOnDesktop = true;
    bool availableInVR = true;
    // Presses count while a background task blocks all actions.
    bool availableWhileBlocked = false;
    uiCallback callback = nullptr;
};

// A button that shows an icon; checkable whatever its group mode.
class uiImageButton : public uiButton {
public:
    uiImageButton(const Shared<tav::Texture2D>& icon, const std::string& buttonId, int groupMode, float buttonWidth,
                  float buttonHeight);

    int drawButton(const std::string& tooltip, int style, bool showChecked) override;
    // Icons are square.
    float iconSize() override { return height; }
    // Draws the button plainly, or dimmed when `disabled`, with its checked colours; true when it
    // was pressed, and then it has been clicked.
    bool clicked(bool disabled);

    Shared<tav::Texture2D> icon;

private:
    void drawIcon();
};

// A button with a label: its display text, or its name when the text is empty or "#".
class uiTextButton : public uiButton {
public:
    uiTextButton(const std::string& text, const std::string& buttonId, int groupMode, float buttonWidth,
                 float buttonHeight);
    uiTextButton(const std::string& buttonId, int groupMode, float buttonWidth, float buttonHeight);

    // As a button click, then shows its name (or text) as the on-screen hint, followed by " 1" or
    // " 0" for a checkable button.
    void click() override;
    // Ignores the style: a hidden button draws nothing; a disabled one draws its label and never
    // reports hover or a press; a checked or hovered one is highlighted, the hover a frame late.
    int drawButton(const std::string& tooltip, int style, bool showChecked) override;

    std::string text;
};

// A line across a menu popup; no name, no size, no group, not checkable.
class uiSeparatorButton : public uiButton {
public:
    uiSeparatorButton();

    int drawButton(const std::string& tooltip, int style, bool showChecked) override;
};

// A bar between groups of toolbar widgets: 36 x 4 in a column, 4 x 36 in a row. It reports no
// size, so rows never wrap for it.
class uiSeparator : public uiBase {
public:
    void draw(bool vertical) override;
};

// One column (vertical) or rows that wrap (horizontal) of widgets, which it does not own.
struct uiLayout {
    uiLayout(bool vertical, const std::vector<uiBase*>& items);

    // Draws the widgets in the current window. A column has no spacing; a row puts its widgets side
    // by side and wraps before one whose right edge would pass the window's content width by 2
    // pixels or more (the first widget too).
    void draw();

    int32_t vertical;
    std::vector<uiBase*> items;
};
