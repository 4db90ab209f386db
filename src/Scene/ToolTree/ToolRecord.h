#pragma once

// Helpers the tool kinds share for their records in the scene stream.

#include "Scene/Base/Element.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace tav {

class Tool;

// The record frame every kind writes: tag, the tool's streamSize, then its body.
void writeToolRecord(std::ostream& out, uint32_t tag, Tool& tool, const ElementIndexMap& elements);

// The loaded tool that `owner` may take as a child or item at this index, or null. What is taken
// comes after its owner in the file (every writer lists a subtree in pre-order), so neither the
// owner itself nor one of its ancestors qualifies and the tree stays a tree; a tool already placed
// elsewhere is not taken twice; the tree does not grow deeper than MAX_LOADED_TOOL_DEPTH. Needs
// the owner's streamIndex to be its position in tools.
Tool* adoptableLoadedTool(const Tool& owner, const std::vector<Tool*>& tools, int32_t index);

// Stream index of a written tool, -1 for none.
int32_t streamIndexOf(const Tool* tool);

// Warnings of the link resolution, through the bus (the quiet flag drops one).
constexpr const char* DROPPED_OBJECT_MESSAGE = "Error loading object - deleted.";
constexpr const char* BROKEN_LINK_MESSAGE = "Object link broken - cleared.";
void logLoadWarning(const char* message);

} // namespace tav
