/*
 * Defines the shared load state, starting with flags off and nothing counted.
 */
#include "Scene/File/Records/SceneLoadFlags.h"

namespace tav {

bool elementErrorFlag = false;
bool headerlessLayoutSwitch = false;
bool olderRevolutionRecordFlag = false;
int32_t discardedElementCount = 0;
std::unordered_set<const void*> convertedProfileCurves;

} // namespace tav
