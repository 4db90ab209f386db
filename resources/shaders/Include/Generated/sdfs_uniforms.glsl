// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
#include ":/shaders/Include/Placeholder/SDFTreeVertex.h"
#define FRAGMENT_SHADER
#define SDF_CAPACITY MAX_SDFS
#include ":/shaders/Include/RenderOutputs.h"
#include ":/shaders/Include/Placeholder/SDFTreeFragment.h"
