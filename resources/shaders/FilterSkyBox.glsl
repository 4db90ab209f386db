// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform mat4 ProjectionModelViewMatrix;
uniform samplerCube box;
uniform mat3 Rotation;
uniform vec3 samples[7];
in vec2 vUV;
out vec4 FragColor;
void main() { FragColor = ProjectionModelViewMatrix[0] + texture(box, vec3(vUV, 1.0)) + vec4(Rotation[0], 0.0) + vec4(samples[0], 0.0); }
