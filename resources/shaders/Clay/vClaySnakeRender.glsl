// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
uniform sampler2D Positions;
uniform mat4x3 ItemMatrix[2];
#define PLACEHOLDER_POSITION ItemMatrix[gl_InstanceID & 1] * texelFetch(Positions, ivec2(gl_VertexID, 0), 0)
#define PLACEHOLDER_NORMAL vec3(0.0, 0.0, 1.0)
#include ":/shaders/Include/Placeholder/RenderVertex.h"
