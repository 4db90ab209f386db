// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D iColor;
uniform sampler2D iDepth;
uniform vec2 depth_offset_scale;
uniform vec4 fog_color;
in vec2 vUV;
out vec4 FragColor;
void main() { FragColor = texture(iColor, vUV) + texture(iDepth, vUV) + vec4(depth_offset_scale, 0.0, 0.0) + fog_color; }
