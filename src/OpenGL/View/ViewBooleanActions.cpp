// The Boolean, voxel and CSG actions of the view. They combine nothing yet: a release returns to
// idle without a history step.

#include "OpenGL/View/ViewActionHandlers.h"

#include "Scene/Base/Action.h"

namespace tav {

void finishBooleanAction(GLView&, int32_t, bool release, std::vector<Tool*>&)
{
    if (release)
        ActStruct::instance().current = ActionIdle;
}

void combineInsertedObjects(GLView&, std::vector<Tool*>&) {}

} // namespace tav
