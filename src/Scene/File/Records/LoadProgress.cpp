#include "Scene/File/Records/LoadProgress.h"

namespace tav {

std::atomic<int> sceneLoadPercent{-1};

} // namespace tav
