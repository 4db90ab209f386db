// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Image;
in vec2 vUV;
out vec2 FragMinMax;
void main() { FragMinMax = (texture(Image, vUV)).xy; }
