// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/Placeholder/ImagePass.h"
