// One hint target's drawn pixels over another: a pixel whose depth is 1.0 (cleared, nothing drawn
// there) is discarded; any other writes its depth, colour and ids.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D iDepth;
uniform sampler2D iColor;
uniform isampler2D iIds;
layout(location = 0) out vec4 FragColor;
layout(location = 1) out ivec4 FragIds;

void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(iDepth, p, 0).r;
    if (depth == 1.0)
        discard;
    gl_FragDepth = depth;
    FragColor = texelFetch(iColor, p, 0);
    FragIds = texelFetch(iIds, p, 0);
}
