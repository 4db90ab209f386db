#pragma once

// Bounds that keep a damaged or hostile scene file from building a tool tree the program cannot
// walk, or from reading one tool record far beyond its stated size.

#include <cstdint>

namespace tav {

// Deepest nesting of tools a loaded file may build (the traversals of the tree recurse). Real
// scenes stay far below it.
constexpr int MAX_LOADED_TOOL_DEPTH = 1024;

// Stored tool-record sizes are advisory: existing files carry sizes a few bytes short of their
// bodies, so a record is read by its content. Its reads may run this far past the stated size.
constexpr int64_t TOOL_RECORD_SIZE_SLACK = 4096;

} // namespace tav
