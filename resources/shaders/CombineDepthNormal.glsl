// The surfaces the decals project onto, per pixel: the depth-buffer value in x and the view normal
// in yzw, zero where nothing was drawn and on curves, which take no decal. Texels are fetched,
// never filtered: the normal's w is a bit pattern.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/RenderFlags.h"
#include ":/shaders/Include/CompositShading.h"
uniform sampler2D iDepth;
uniform sampler2D iNormal;
out vec4 FragColor;

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec4 normal = texelFetch(iNormal, pixel, 0);
    FragColor = vec4(texelFetch(iDepth, pixel, 0).x, isCurve(normal.w) ? vec3(0.0) : normal.xyz);
}
