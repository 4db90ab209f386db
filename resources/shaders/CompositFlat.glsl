// FLAT: every covered pixel in the objects colour.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform vec4 ColorFront;
out vec4 FragColor;

void main() { FragColor = ColorFront; }
