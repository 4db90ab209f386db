// The insert, place, paint, multiply and draw actions of the view. They insert nothing yet: a
// release returns to idle without a history step.

#include "OpenGL/View/ViewActionHandlers.h"

#include "Scene/Base/Action.h"

namespace tav {

void finishInsertAction(GLView&, int32_t, bool release, std::vector<Tool*>&)
{
    if (release)
        ActStruct::instance().current = ActionIdle;
}

} // namespace tav
