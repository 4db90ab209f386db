// MATCAP: the material capture image looked up by the view-space normal, at n.xy * 0.48 + 0.5 of
// its first level; curves in green. With BACKFACE, faces drawn mirrored show at half brightness.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/RenderFlags.h"
#include ":/shaders/Include/CompositShading.h"
uniform sampler2D iNormal;
uniform sampler2D iMatCap;
out vec4 FragColor;

void main()
{
    vec4 n = texelFetch(iNormal, ivec2(gl_FragCoord.xy), 0);
    if (isCurve(n.w)) {
        FragColor = CURVE_COLOR;
        return;
    }
    vec4 color = textureLod(iMatCap, n.xy * 0.48 + 0.5, 0.0);
#ifdef BACKFACE
    if (hasRenderFlag(n.w, FLAG_FLIPPED))
        color.rgb *= 0.5;
#endif
    FragColor = color;
}
