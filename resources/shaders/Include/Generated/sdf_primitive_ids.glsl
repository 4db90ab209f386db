// The single-primitive overlay program with object ids, made from the common SDF source by its defines.
#define VERTEX_SHADER
uniform mat4 m;
layout(location = 0) in vec3 Position;
void main() { gl_Position = m * vec4(Position, 1.0); }
#define FRAGMENT_SHADER
#define SDF_IDS
#include ":/shaders/Include/SDFShapes.h"
#include ":/shaders/Include/SDFPrimitiveFragment.h"
