// The mirror, align and transform-matching actions of the view. They change nothing yet: a release
// returns to idle without a history step.

#include "OpenGL/View/ViewActionHandlers.h"

#include "Scene/Base/Action.h"

namespace tav {

void finishMatchAction(GLView&, int32_t, bool release)
{
    if (release)
        ActStruct::instance().current = ActionIdle;
}

} // namespace tav
