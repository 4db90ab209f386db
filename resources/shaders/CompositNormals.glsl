// NORMALS: the view-space normal of the visible side as a colour, n * 0.5 + 0.5.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Normal;
out vec4 FragColor;

void main() { FragColor = vec4(texelFetch(Normal, ivec2(gl_FragCoord.xy), 0).xyz * 0.5 + 0.5, 1.0); }
