// Renormalises the xyz of a normal image, keeping w (the render flags); a normal of squared length
// 1e-10 or less is kept as it is.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Input;
in vec2 vUV;
out vec4 FragColor;

void main()
{
    vec4 n = texture(Input, vUV);
    float length2 = dot(n.xyz, n.xyz);
    FragColor = length2 > 1e-10 ? vec4(n.xyz * inversesqrt(length2), n.w) : n;
}
