/*
 * Flips the blocked state, resetting pointer and keyboard only on a real change.
 */
#include "ActionsBlocked.h"

#include "KeyboardState.h"
#include "OpenGL/Input/PointerState.h"

void blockAllActions(bool v, const std::string& title)
{
    if (v == actionsBlocked)
        return;
    actionsBlocked = v;
    // Lifting the block overwrites the title too.
    blockTitle = title;
    tav::pointerState.settle();
    tav::keyboardState.clear();
}
