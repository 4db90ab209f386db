// COLOR: the unlit albedo with its alpha; curves in green.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/RenderFlags.h"
#include ":/shaders/Include/CompositShading.h"
uniform sampler2D Normal;
uniform sampler2D Color;
out vec4 FragColor;

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    FragColor = isCurve(texelFetch(Normal, pixel, 0).w) ? CURVE_COLOR : texelFetch(Color, pixel, 0);
}
