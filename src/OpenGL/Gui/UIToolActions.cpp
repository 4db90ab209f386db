/*
 * Sends the tool buttons through one helper that sets the shared action code and then the matching
 * message. When a gesture blocks the change, both stay as they were, so the message keeps naming
 * the current action.
 */
#include "OpenGL/Gui/UIToolActions.h"

#include "Communicate.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Action.h"

#include <string>

namespace {

// A gesture in progress keeps the action it started with.
void selectToolAction(int32_t code, const std::string& message)
{
    // Without a main view there is no gesture to protect, and the action is set.
    if (tav::mainView && !tav::mainView->isIdle())
        return;
    tav::ActStruct::instance().setAction(code);
    Communicate::instance().setMessage(message);
}

} // namespace

void uiActionMove() { selectToolAction(tav::ActionObjectMove, "Assemble : Move"); }

void uiActionPose() { selectToolAction(tav::ActionPose, "Assemble : Pose"); }

void uiActionRotate() { selectToolAction(tav::ActionObjectRotate, "Assemble : Rotate"); }

void uiActionAdd() { selectToolAction(tav::ActionAdd, "Sculpt : Add"); }
