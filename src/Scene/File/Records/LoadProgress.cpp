/*
 * Starts at -1, so no progress shows before a load.
 */
#include "Scene/File/Records/LoadProgress.h"

namespace tav {

std::atomic<int> fileLoadPercent{-1};

} // namespace tav
