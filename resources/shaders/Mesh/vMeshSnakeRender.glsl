// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
layout(location = 0) in vec3 Position;
#if !defined(RENDER_FAST) && !defined(DEPTH_ONLY)
layout(location = 1) in vec3 Normal;
#endif
uniform mat4x3 ItemMatrix[2];
#define PLACEHOLDER_POSITION ItemMatrix[gl_InstanceID & 1] * vec4(Position, 1.0)
#define PLACEHOLDER_NORMAL Normal
#include ":/shaders/Include/Placeholder/RenderVertex.h"
