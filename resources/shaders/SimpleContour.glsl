// One-pixel contours: the contour colour where a pixel's ids differ from those of one of its four
// neighbours (the image's edge counts as the same ids), transparent elsewhere.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform isampler2D iIds;
uniform vec4 iContour;
out vec4 FragColor;

bool differs(ivec4 ids, ivec2 neighbour)
{
    ivec2 last = textureSize(iIds, 0) - 1;
    return any(notEqual(ids, texelFetch(iIds, clamp(neighbour, ivec2(0), last), 0)));
}

void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec4 ids = texelFetch(iIds, p, 0);
    bool edge = differs(ids, p + ivec2(1, 0)) || differs(ids, p - ivec2(1, 0)) || differs(ids, p + ivec2(0, 1))
        || differs(ids, p - ivec2(0, 1));
    FragColor = edge ? iContour : vec4(0.0);
}
