#pragma once

// The retained widget tree of the toolbar, drawn each frame with the immediate-mode GUI: the base
// widget, the buttons with their checked state and exclusive groups, and the layout of a row or
// column of widgets. The widgets draw in place in the current GUI window. GUI thread only.

#include "Memory/Shared.h"
#include "OpenGL/Device/Texture2D.h"

#include <imgui.h>

#include <string>
#include <vector>

// A button's action: a plain function that queues the button's deferred handler.
using uiCallback = void (*)();

// The GUI style's popup background, taken once the style is set up; tooltips are drawn on it.
extern ImU32 tooltipBackground;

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
    // Draws the button and detects a press: 0 not hovered, 1 hovered, 2 pressed. Nothing here.
    virtual int drawButton(const std::string& tooltipSuffix, int style, int flag);
    virtual float iconSize();

    // Sets the checked state with the group rule; with `notify` the callback runs, changed or
    // not. A button that is not checkable ignores the call.
    void setChecked(bool checked, bool notify);

    // The action id the button is found by in the UI tree ("SaveAs").
    std::string id;
    uiActionGroup* group = nullptr;
    // The id split into words ("Save As"): label, tooltip and hint text.
    std::string name;
    float width;
    float height;
    bool checkable = false;
    bool checked = false;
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

    // Draws the button in place with the tooltip suffix, in the given style; answers 0 when not
    // hovered, 1 when hovered, 2 when pressed.
    int drawButton(const std::string& tooltipSuffix, int style, int flag) override;
    float iconSize() override { return height; }
    // Draws the button with an empty label, in style 3 when highlighted and style 0 otherwise;
    // true when it was pressed.
    bool clicked(bool highlighted);

    Shared<tav::Texture2D> icon;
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

    std::string text;
};

// One column (vertical) or rows that wrap (horizontal) of widgets, which it does not own.
struct uiLayout {
    // A column has no spacing; a row wraps before a widget that would pass the available width by
    // more than 2 pixels.
    void draw();

    bool vertical = false;
    std::vector<uiBase*> widgets;
};
