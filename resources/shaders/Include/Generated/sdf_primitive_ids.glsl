// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
uniform mat4 m;
layout(location = 0) in vec3 Position;
void main() { gl_Position = m * vec4(Position, 1.0); }
#define FRAGMENT_SHADER
#define SDF_IDS
#include ":/shaders/Include/Placeholder/SDFPrimitive.h"
