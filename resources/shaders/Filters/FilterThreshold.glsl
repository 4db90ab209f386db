// Keeps Image where the sum of red, green and blue exceeds the threshold, black elsewhere.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Image;
uniform float threshold;
in vec2 vUV;
out vec4 FragColor;

void main()
{
    vec4 c = texture(Image, vUV);
    FragColor = c.r + c.g + c.b > threshold ? c : vec4(0.0, 0.0, 0.0, c.a);
}
