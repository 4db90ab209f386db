#include "OpenGL/Voxel/VoxelLimits.h"

#include "Communicate.h"

namespace tav {

const char* const VOXEL_SIZE_TOO_SMALL = "Voxel size too small for this object";

// An error, so the quiet flag that silences warnings does not drop it.
void reportVoxelSizeTooSmall() { emit Communicate::instance().LogInfo(VOXEL_SIZE_TOO_SMALL, Communicate::Error); }

} // namespace tav
