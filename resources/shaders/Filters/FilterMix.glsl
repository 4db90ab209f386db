// Mixes A and B by t.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D A;
uniform sampler2D B;
uniform float t;
in vec2 vUV;
out vec4 FragColor;

void main() { FragColor = mix(texture(A, vUV), texture(B, vUV), t); }
