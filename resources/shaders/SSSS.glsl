// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform mat4 ProjectionMatrixInv;
uniform sampler2D Image;
uniform sampler2D Depth;
uniform sampler2D Normal;
uniform vec3 PARAMETERS;
uniform float Time;
in vec2 vUV;
out vec4 FragColor;
void main() { FragColor = ProjectionMatrixInv[0] + texture(Image, vUV) + texture(Depth, vUV) + texture(Normal, vUV) + vec4(PARAMETERS, 0.0) + vec4(Time); }
