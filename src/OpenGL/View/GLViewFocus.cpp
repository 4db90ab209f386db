// The view gaining and losing the keyboard focus with its widget: no key stays held across, and
// nothing of a press made before the focus went on after it.

#include "OpenGL/View/GLView.h"

#include "KeyboardState.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "Scene/Base/Action.h"

namespace tav {

namespace {

// No key is held, so no modifier variant of the action stays in force.
void forgetHeldKeys()
{
    keyboardState.clear();
    ActStruct::instance().current = ActionIdle;
}

} // namespace

void GLView::focusIn()
{
    forgetHeldKeys();
    focusLost = 0;
    pointerElsewhere = 1;
    redraw = 1;
}

void GLView::focusOut()
{
    runViewAction(*this, true);
    pointerState.settle();
    // A drawn stroke that builds an object waits for the user's return.
    if (!drawTool)
        resetInteraction();
    forgetHeldKeys();
    focusLost = 1;
    redraw = 1;
}

} // namespace tav
