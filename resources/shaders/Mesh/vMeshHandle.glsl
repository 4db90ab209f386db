// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
layout(location = 0) in vec3 Position;
#if !defined(RENDER_FAST) && !defined(DEPTH_ONLY)
layout(location = 1) in vec3 Normal;
#endif
#define PLACEHOLDER_POSITION Position
#define PLACEHOLDER_NORMAL Normal
#include ":/shaders/Include/Placeholder/RenderVertex.h"
