// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D iDepth;
uniform sampler2D iNormal;
uniform mat4 iScreenToView;
in vec2 vUV;
out vec4 FragColor;
void main() { FragColor = texture(iDepth, vUV) + texture(iNormal, vUV) + iScreenToView[0]; }
