#pragma once

// The deferred actions: buttons and menu items push a plain function here instead of acting during
// the GUI frame, and the viewport's frame loop runs the queue after the frame. GUI thread only.

#include <deque>

using UIAction = void (*)();

// An action that queues another puts it here too; it runs after the next frame.
extern std::deque<UIAction> uiActionQueue;

// Takes the whole queue, leaving it empty, and runs its actions front to back.
void runDeferredActions();
