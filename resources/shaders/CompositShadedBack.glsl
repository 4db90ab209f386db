// SHADED with back faces shown: faces drawn mirrored are lit in the back-face red.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/RenderFlags.h"
#include ":/shaders/Include/CompositShading.h"
uniform sampler2D Normal;
uniform vec3 LightDirection;
uniform vec4 ColorFront;
out vec4 FragColor;

void main() { FragColor = shadedPixel(texelFetch(Normal, ivec2(gl_FragCoord.xy), 0), LightDirection, ColorFront, true); }
