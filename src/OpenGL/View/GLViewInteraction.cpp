// The view's running interaction: its end, which every cancel and finish path goes through, the
// per-frame key step, and the end-of-frame release of an ended interaction.

#include "OpenGL/View/GLView.h"

#include "Scene/Base/Action.h"

namespace tav {

void GLView::resetInteraction()
{
    if (ActStruct::isToolAction(ActStruct::instance().selected))
        clearPick();
    gesture.clear(false, true);
    interacting = 0;
    interactionEnded = 1;
}

void GLView::processKeyState() {}

void GLView::consumeInteractionEnd() { interactionEnded = 0; }

} // namespace tav
