// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#define SDF_CAPACITY MAX_SDFS
#define SDF_UBO
#define SDF_PBR
#define SDF_VOXEL
#include ":/shaders/Include/Placeholder/SDFTreeFragment.h"
