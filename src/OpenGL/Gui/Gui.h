#pragma once

// The retained widget tree of the toolbar, drawn each frame with the immediate-mode GUI: the base
// widget, the image button and the layout of a row or column of widgets. The widgets draw in place
// in the current GUI window.

#include "Memory/Shared.h"
#include "OpenGL/Texture2D.h"

#include <imgui.h>

#include <string>
#include <vector>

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

// A button that shows an icon.
class uiImageButton : public uiBase {
public:
    uiImageButton(const Shared<tav::Texture2D>& icon, std::string id, float width, float height);

    // Draws the button in place with the tooltip suffix, in the given style; answers 0 when not
    // hovered, 1 when hovered, 2 when pressed.
    virtual int drawButton(const std::string& tooltipSuffix, int style, int flag);
    // Draws the button with an empty label, in style 3 when highlighted and style 0 otherwise;
    // true when it was pressed.
    bool clicked(bool highlighted);

    Shared<tav::Texture2D> icon;
    std::string id;
    float width;
    float height;
};

// One column (vertical) or rows that wrap (horizontal) of widgets, which it does not own.
struct uiLayout {
    // A column has no spacing; a row wraps before a widget that would pass the available width by
    // more than 2 pixels.
    void draw();

    bool vertical = false;
    std::vector<uiBase*> widgets;
};
