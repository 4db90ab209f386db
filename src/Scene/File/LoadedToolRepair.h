#pragma once

// Last repairs of the tools of a scene file, after their links are resolved (ToolFactory.h keeps
// the tree a tree and closes the rings). They run on the load worker with the history off.

#include "Scene/Base/ToolBoxEntry.h"

#include <vector>

namespace tav {

class Tool;

// A tool that tops a toolbox group belongs to its toolbox entry; a record of a damaged file that
// also lists it as a child or takes it as its item loses it, with a warning.
void releaseToolBoxTools(const std::vector<ToolBoxEntry>& entries);

// Destroys every tool of the list that does not carry the active mark and clears the mark on the
// others. Every doomed tool is detached first and destroyed only then, so no destruction reaches
// a tool freed before; the children of an unmarked tool must be unmarked too (marks are set on
// whole subtrees). The entries of the destroyed tools become null. Answers the number destroyed.
int destroyUnmarkedTools(std::vector<Tool*>& tools);

} // namespace tav
