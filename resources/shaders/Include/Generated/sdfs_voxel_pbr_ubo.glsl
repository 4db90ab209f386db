// The SDF voxel program: primitives from the uniform block, combined by the left fold, with materials;
// made from the common SDF source by its defines.
#define VERTEX_SHADER
#include ":/shaders/Include/SliceVertex.h"
#define FRAGMENT_SHADER
#define SDF_CAPACITY MAX_SDFS
#define SDF_UBO
#define SDF_PBR
#define SDF_VOXEL
#include ":/shaders/Include/SDFShapes.h"
#include ":/shaders/Include/SDFGroupFragment.h"
