// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
uniform vec3 center;
uniform vec3 half_extents;
#define PLACEHOLDER_POSITION center + half_extents * vec3(gl_VertexID & 1, gl_VertexID >> 1, gl_InstanceID & 1)
#define PLACEHOLDER_NORMAL vec3(0.0, 0.0, 1.0)
#include ":/shaders/Include/Placeholder/RenderVertex.h"
