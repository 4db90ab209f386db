// The bright part of Image: a smooth step on the sum of red, green and blue above the threshold,
// times the multiplier (threshold_multiplier). The alpha is 0, so that adding the result changes
// no coverage.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Image;
uniform vec2 threshold_multiplier;
in vec2 vUV;
out vec4 FragColor;

void main()
{
    vec3 c = texture(Image, vUV).rgb;
    float bright = smoothstep(0.0, 1.0, c.r + c.g + c.b - threshold_multiplier.x);
    FragColor = vec4(c * bright * threshold_multiplier.y, 0.0);
}
