// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
uniform vec2 points[64];
uniform float angle;
#if !defined(RENDER_FAST) && !defined(DEPTH_ONLY)
uniform vec2 normals[128];
uniform int split_normals;
#endif
#define PLACEHOLDER_POSITION vec3(points[gl_InstanceID + (gl_VertexID & 1)] * cos(angle), 0.0)
#define PLACEHOLDER_NORMAL vec3(normals[gl_InstanceID + split_normals], 0.0)
#include ":/shaders/Include/Placeholder/RenderVertex.h"
