/*
 * Defines the shared version number, which starts at zero.
 */
#include "Scene/File/Records/SceneFileVersion.h"

namespace tav {

int32_t sceneFileVersion = 0;

} // namespace tav
