// The sum of the images A and B.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D A;
uniform sampler2D B;
in vec2 vUV;
out vec4 FragColor;

void main() { FragColor = texture(A, vUV) + texture(B, vUV); }
