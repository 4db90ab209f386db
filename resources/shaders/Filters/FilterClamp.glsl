// Clamps every channel of Image to 0..1.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Image;
in vec2 vUV;
out vec4 FragColor;

void main() { FragColor = clamp(texture(Image, vUV), 0.0, 1.0); }
