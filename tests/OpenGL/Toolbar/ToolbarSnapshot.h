#pragma once

// What tests change of the one toolbar as they press, fill and rebind it: every button's check,
// name, display text, hiding and callback, every menu's face and every group's selection. Put back by plain stores,
// so that no handler is queued and a later test of the process finds the toolbar as it was built.

#include "OpenGL/Gui/Menu.h"
#include "OpenGL/Toolbar/UI.h"

#include <map>
#include <string>
#include <vector>

namespace tav::test {

class ToolbarSnapshot {
public:
    ToolbarSnapshot()
    {
        for (uiButton* button : UI::instance().allButtons()) {
            const auto* textButton = dynamic_cast<const uiTextButton*>(button);
            buttons.push_back({button, button->checked, button->hidden, button->name,
                               textButton ? textButton->text : std::string(), button->callback});
            if (button->parentMenu)
                faces.emplace(button->parentMenu, button->parentMenu->current);
            if (button->group)
                selections.emplace(button->group, button->group->selected);
        }
    }

    void restore() const
    {
        for (const ButtonState& state : buttons) {
            state.button->checked = state.checked;
            state.button->hidden = state.hidden;
            state.button->name = state.name;
            state.button->callback = state.callback;
            if (auto* textButton = dynamic_cast<uiTextButton*>(state.button))
                textButton->text = state.text;
        }
        for (const auto& [menu, face] : faces)
            menu->current = face;
        for (const auto& [group, selected] : selections)
            group->selected = selected;
    }

private:
    struct ButtonState {
        uiButton* button;
        bool checked;
        bool hidden;
        std::string name;
        std::string text;
        uiCallback callback;
    };
    std::vector<ButtonState> buttons;
    std::map<_uiMenuBase*, uiButton*> faces;
    std::map<uiActionGroup*, uiButton*> selections;
};

} // namespace tav::test
