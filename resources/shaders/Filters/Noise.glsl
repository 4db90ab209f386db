// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Image;
uniform sampler2D Noise;
uniform ivec2 frame_coord;
uniform float amount;
in vec2 vUV;
out vec4 FragColor;
void main() { FragColor = texture(Image, vUV) + texture(Noise, vUV) + vec4(vec2(frame_coord), 0.0, 0.0) + vec4(amount); }
