// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Input0;
uniform sampler2D Depth0;
uniform sampler2D Input1;
uniform sampler2D Depth1;
uniform float t;
in vec2 vUV;
out vec4 FragColor;
void main() { FragColor = texture(Input0, vUV) + texture(Depth0, vUV) + texture(Input1, vUV) + texture(Depth1, vUV) + vec4(t); }
