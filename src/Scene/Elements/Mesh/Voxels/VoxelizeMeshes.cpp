/*
 * Answers null for every element, with both arguments left unread.
 */
#include "Scene/Elements/Mesh/Voxels/VoxelizeMeshes.h"

namespace tav {

Mesh* voxelizeMeshes(Element*, double) { return nullptr; }

} // namespace tav
