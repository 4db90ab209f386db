// One direction of a separable blur: taps at whole texel steps of delta, clamped to the edges.
// Nine taps 0.05, 0.09, 0.12, 0.155, 0.17, 0.155, 0.12, 0.09, 0.05; with SIMPLE three taps 0.15, 0.7, 0.15.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Image;
uniform ivec2 delta;
out vec4 FragColor;

vec4 tap(ivec2 p, int steps)
{
    ivec2 last = textureSize(Image, 0) - 1;
    return texelFetch(Image, clamp(p + steps * delta, ivec2(0), last), 0);
}

void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
#ifdef SIMPLE
    FragColor = 0.7 * tap(p, 0) + 0.15 * (tap(p, -1) + tap(p, 1));
#else
    const float weights[5] = float[5](0.17, 0.155, 0.12, 0.09, 0.05);
    vec4 sum = weights[0] * tap(p, 0);
    for (int i = 1; i < 5; ++i)
        sum += weights[i] * (tap(p, -i) + tap(p, i));
    FragColor = sum;
#endif
}
