// Tone mapping: exposure (InvGamma_Exposure.w), with TONEMAP UNCHARTED2 the filmic curve of
// Uncharted 2 scaled to 1 at the white point 11.2, then the gamma step (InvGamma_Exposure.xyz).
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Image;
uniform vec4 InvGamma_Exposure;
in vec2 vUV;
out vec4 FragColor;

#ifdef UNCHARTED2
vec3 filmic(vec3 x)
{
    const float A = 0.15, B = 0.50, C = 0.10, D = 0.20, E = 0.02, F = 0.30;
    return (x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F) - E / F;
}
#endif

void main()
{
    vec4 c = texture(Image, vUV);
    vec3 x = max(c.rgb * InvGamma_Exposure.w, vec3(0.0));
#ifdef UNCHARTED2
    x = filmic(x) / filmic(vec3(11.2));
#endif
    FragColor = vec4(pow(x, InvGamma_Exposure.xyz), c.a);
}
