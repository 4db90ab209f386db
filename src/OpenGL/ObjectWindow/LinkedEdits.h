#pragma once

// A panel's edit of its target and, with "Modify Linked Objects" on, of the selectable objects
// linked with it (of the target's kind when `sameKind`): one history group named `groupName`
// around them when there are two or more and the name is not empty; one object edits without a
// group.

#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"

#include <deque>
#include <string>

namespace tav {

template <class Edit>
void editLinked(bool modifyLinked, Tool* target, bool sameKind, const std::string& groupName, bool mergeable,
                Edit&& edit)
{
    const std::deque<Tool*> tools = Scene::linkedToolsOrSelf(modifyLinked, target, sameKind);
    const bool grouped = !groupName.empty() && tools.size() >= 2;
    if (grouped)
        History::instance().openGroup(groupName, mergeable);
    for (Tool* tool : tools)
        edit(*tool);
    if (grouped)
        History::instance().closeGroup();
}

} // namespace tav
