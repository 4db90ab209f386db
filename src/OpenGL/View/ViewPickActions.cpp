// The view's pick of an object into the tool box. It picks nothing yet: a release returns to idle
// without a history step.

#include "OpenGL/View/ViewActionHandlers.h"

#include "Scene/Base/Action.h"

namespace tav {

void finishPickAction(GLView&, bool release)
{
    if (release)
        ActStruct::instance().current = ActionIdle;
}

} // namespace tav
