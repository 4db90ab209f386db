/*
 * Runs the queued actions from a swapped-out local queue, so an action may push to the global one
 * mid-loop.
 */
#include "OpenGL/Gui/UIActionQueue.h"

std::deque<UIAction> uiActionQueue;

void runDeferredActions()
{
    std::deque<UIAction> actions;
    actions.swap(uiActionQueue);
    for (UIAction action : actions)
        action();
}
