/*
 * Builds each tool box around one tool view and finds the box in use. The constructor makes the
 * view and the fifteen buttons with plain new, and the destructor deletes them. activeToolBox
 * walks the boxes held by the UI singleton and also sets tav::currentToolView, so a call that
 * finds a box changes shared state even without uncheck.
 */
#include "OpenGL/Gui/ToolBox.h"

#include "OpenGL/Gui/UI.h"
#include "OpenGL/View/ToolView.h"

namespace {

// The buttons that stay checkable: select, load, pick and menu.
bool isCheckableBoxButton(size_t index) { return index < 3 || index == 4; }

constexpr float BOX_BUTTON_SIDE = 25.0f;

} // namespace

uiActionGroup* uiToolBox::buttonGroup = nullptr;

uiToolBox::uiToolBox(int32_t kind, const std::string& name) : view(new tav::ToolView(true, kind)), name(name)
{
    // Only the first box makes the group and sets it current; later boxes rely on
    // currentActionGroup still being this group when their buttons, made with group mode 1, join
    // it.
    if (!buttonGroup) {
        buttonGroup = newActionGroup(false);
        currentActionGroup = buttonGroup;
    }
    // The icons come with the box's drawing; until then the buttons carry none.
    for (size_t i = 0; i < BUTTON_COUNT; ++i)
        buttons[i] = new uiImageButton(Shared<tav::Texture2D>(), BUTTON_IDS[i], 1, BOX_BUTTON_SIDE, BOX_BUTTON_SIDE);
    highlight = kind == tav::ToolViewTool;
    for (size_t i = 0; i < BUTTON_COUNT; ++i)
        buttons[i]->checkable = isCheckableBoxButton(i);
}

uiToolBox::~uiToolBox()
{
    for (uiImageButton* button : buttons)
        delete button;
    delete view;
}

void uiToolBox::drawToolViewOverlay()
{
    if (open)
        view->renderPreview();
}

uiImageButton* uiToolBox::firstCheckedButton() const
{
    for (uiImageButton* button : buttons)
        if (button->checked)
            return button;
    return nullptr;
}

uiToolBox* uiToolBox::activeToolBox(bool uncheck)
{
    for (uiToolBox* box : UI::instance().toolBoxes)
        for (size_t i = 0; i < ACTIVATING_BUTTON_COUNT; ++i) {
            uiImageButton* button = box->buttons[i];
            if (!button->isChecked())
                continue;
            if (uncheck)
                button->setChecked(false, false);
            tav::currentToolView = box->view;
            return box;
        }
    return nullptr;
}
