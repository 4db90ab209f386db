// Renormalises the xyz of a normal image, keeping w (the render flags); a normal of squared length
// 1e-10 or less is kept as it is. Texels are fetched, never filtered: w is a bit pattern.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Input;
out vec4 FragColor;

void main()
{
    vec4 n = texelFetch(Input, ivec2(gl_FragCoord.xy), 0);
    float length2 = dot(n.xyz, n.xyz);
    FragColor = length2 > 1e-10 ? vec4(n.xyz * inversesqrt(length2), n.w) : n;
}
