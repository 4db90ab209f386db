// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Image;
uniform ivec2 delta;
in vec2 vUV;
out vec4 FragColor;
void main() { FragColor = texture(Image, vUV) + vec4(vec2(delta), 0.0, 0.0); }
