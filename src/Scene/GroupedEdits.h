#pragma once

// Common scene edits wrapped in one named history group each, so that one user action undoes in
// one step. Tool::setParentWithHistory (Tool.h) is the third of them.

#include "Math/Matrix3.h"

#include <cstdint>
#include <vector>

namespace tav {

class Tool;

// The group "Add Objects" around Scene::addToolCopiesAtPick of the scene singleton, with the same
// arguments; answers result, which received the new tools.
std::vector<Tool*>& addObjectsWithHistory(std::vector<Tool*>& result, int32_t pickId, Tool* tool,
                                          const mat34& transform, const std::vector<mat34>& pivots, int mode,
                                          bool links, bool sameParent);

// The group "Add Objects" around Scene::addToolCopies under the parent: one copy of the tool per
// pivot, in list order, placed by transform and that pivot. Answers the new tools.
std::vector<Tool*> addObjectsToScene(Tool* parent, Tool* tool, const mat34& transform,
                                     const std::vector<mat34>& pivots);

// The group "Delete Object": removes the tool, or its parent when that is a plain group (not the
// root) holding only this tool. An SDF tool's group stays consistent.
void deleteObjectWithHistory(Tool* tool);

// The group "Clone Tool": a detached copy of the tool's subtree (Tool::duplicate, the pivot reset)
// sharing the tool's element.
Tool* cloneTool(Tool* tool);

// The group "Clone Tool Element": a detached copy of the tool's subtree (Tool::duplicate, the pivot
// reset) with an element of its own, the clone of the tool's. An element kind that makes no copies
// stays shared.
Tool* cloneToolWithElement(Tool* tool);

// Every child of the old parent, last first, under the new one through setParentWithHistory with
// the identity ("Set Parent" each): the children keep their world placement when both parents
// stand at one place. The parents must be two tools.
void moveChildrenToParent(Tool* oldParent, Tool* newParent);

// The view's delete that keeps the children where they are in the world: a leaf goes as with
// deleteObjectWithHistory; a single child moves under the tool's parent ("Delete Object"), and so
// do all children of a plain group ("Ungroup"); several children of any other tool move under a
// plain tool without element that takes its place, placement, material and attributes ("Delete
// Object"). One history step; nothing for null, the root or a tool without parent.
void deleteOrUngroup(Tool* tool);

} // namespace tav
