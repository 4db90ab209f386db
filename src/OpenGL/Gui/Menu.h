#pragma once

// Menu buttons: one button, the face, stands in a row or column and opens a popup that lists the
// entries, ordinary buttons that the menu does not own. Three kinds:
//   uiMenuBase<1, 1>, the hold menu: a short press and release on the face clicks it; holding it
//     longer than 0.2 s opens the popup from the next frame. A chosen entry becomes the face, which
//     shows its checked colours.
//   uiMenuBase<0, 1>, the click menu: a press on the face opens the popup in the same frame and
//     never clicks it; a chosen entry becomes the face.
//   uiMenuBase<0, 0>, the fixed-face menu: as the click menu, but the face is the first button given,
//     is no entry of the popup and never changes.
// The entries of the first two point back to their menu (parentMenu), so an entry checked from
// anywhere becomes the face. A disabled menu draws its face dimmed and neither reacts nor opens.
// GUI thread only.

#include "OpenGL/Gui/Gui.h"

#include <cstddef>
#include <string>
#include <vector>

class _uiMenuBase : public uiBase {
public:
    // Copies the entries; with setParents every entry names this menu as its parentMenu. The id is
    // the menu's address in hexadecimal: unique among the live menus, stable for the menu's life.
    _uiMenuBase(const std::vector<uiButton*>& items, uiButton* current, bool setParents);

    // The popup's size as placing it assumes: entries of the first entry's icon side s, each an
    // icon and a 200-pixel label on a line of its own, (s + 200, s x entries). Text entries have no
    // icon, so theirs is (200, 0); the popup still sizes itself to its entries.
    ImVec2 estimatedPopupSize() const;

    // The popup's identifier.
    std::string id;
    std::vector<uiButton*> items;
    // The face; never null (a null face stops the program at the next draw).
    uiButton* current;

protected:
    // Draws the face: style 2, 4 while the popup is open, one more while the menu is disabled.
    // Answers drawButton's result.
    int drawFace(bool popupIsOpen, bool showChecked);
    // Opens the popup, from the next BeginPopup on; nothing without entries.
    void openPopup();
    // The popup, beside the window that holds the face and at its height, when it is open: a close
    // request closes it unseen (and is used up); otherwise each entry is drawn, and a chosen one
    // closes it and, with choiceBecomesFace, becomes the face. Answers whether it was open.
    bool drawPopup(bool choiceBecomesFace);
};

template <int HoldToOpen, int ChoiceBecomesFace>
class uiMenuBase : public _uiMenuBase {
    static_assert(ChoiceBecomesFace || !HoldToOpen, "a hold menu's face follows the choice");

public:
    // The hold and click menus: entry `index` (inside the list) is the face; with clickCurrent it
    // is clicked at once.
    uiMenuBase(const std::vector<uiButton*>& entries, size_t index, bool clickCurrent)
        : _uiMenuBase(entries, entries[index], true)
    {
        static_assert(ChoiceBecomesFace, "the fixed-face menu takes its entries alone");
        if (clickCurrent)
            current->click();
    }
    // The fixed-face menu, from at least one button: the first is the face.
    explicit uiMenuBase(const std::vector<uiButton*>& entries) : _uiMenuBase(entries, entries.front(), false)
    {
        static_assert(!ChoiceBecomesFace, "hold and click menus take a current entry");
        items.erase(items.begin());
    }

    void draw(bool vertical) override
    {
        drawMenu();
        if (!vertical)
            ImGui::SameLine(0, 0);
    }
    // The first entry's size, whichever is the face; (0, 0) without entries.
    ImVec2 size() override { return items.empty() ? ImVec2(0, 0) : items.front()->size(); }

    // The hold menu's last press on the face (uiFrameTime), and whether it waits for its release
    // or for the hold time.
    double pressTime = 0.0;
    bool armed = false;
    // The popup was open when the menu was last drawn.
    bool popupOpen = false;

private:
    static constexpr double HOLD_SECONDS = 0.2;

    void drawMenu()
    {
        const int face = drawFace(popupOpen, HoldToOpen != 0);
        if (!enabled)
            return;
        if (face > ButtonNotHovered && current->available()) {
            if constexpr (HoldToOpen != 0) {
                if (!followHeldFace())
                    return;
            } else if (uiPressHappened()) {
                openPopup();
            }
        }
        popupOpen = drawPopup(ChoiceBecomesFace != 0);
    }

    // A press arms the face; its release clicks it, a hold past the hold time opens the popup.
    // Both end the frame's drawing of the menu: false. A release away from the face stays armed.
    bool followHeldFace()
    {
        if (uiPressHappened()) {
            pressTime = uiFrameTime;
            armed = true;
        } else if (armed && uiReleaseHappened()) {
            armed = false;
            current->click();
            return false;
        } else if (armed && uiHoldHappened() && uiFrameTime - pressTime > HOLD_SECONDS) {
            armed = false;
            openPopup();
            return false;
        }
        return true;
    }
};

using uiHoldMenu = uiMenuBase<1, 1>;
using uiClickMenu = uiMenuBase<0, 1>;
using uiFixedFaceMenu = uiMenuBase<0, 0>;
