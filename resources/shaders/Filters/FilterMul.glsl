// Image times value; with MUL2 the product of the images A and B.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
in vec2 vUV;
out vec4 FragColor;
#ifdef MUL2
uniform sampler2D A;
uniform sampler2D B;

void main() { FragColor = texture(A, vUV) * texture(B, vUV); }
#else
uniform sampler2D Image;
uniform vec4 value;

void main() { FragColor = texture(Image, vUV) * value; }
#endif
