// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
#include ":/shaders/Include/Placeholder/GeometryVertex.h"
#define FRAGMENT_SHADER
uniform vec4 ObjectColorAlpha;
in vec2 vUV;
out vec4 FragColor;
void main() { FragColor = ObjectColorAlpha; }
