/*
 * Defines the program-wide list of toolbox entries, empty at start.
 */
#include "Scene/Base/ToolBoxEntry.h"

namespace tav {

std::vector<ToolBoxEntry> toolBoxEntries;

} // namespace tav
