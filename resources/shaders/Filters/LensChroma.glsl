// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D iImage;
uniform vec2 iDistort;
uniform int iSamples;
uniform int iOrder;
in vec2 vUV;
out vec4 FragColor;
void main() { FragColor = texture(iImage, vUV) + vec4(iDistort, 0.0, 0.0) + vec4(float(iSamples)) + vec4(float(iOrder)); }
