// The pick window's snap to thin curves. For each pixel of the window (iMouse is the image
// position of its lower-left pixel): its own image position, unless a curve pixel lies closer than
// REACH pixels (squared distance below REACH * REACH); then the image position of the nearest one,
// the first of equal ones in row order. Texels are fetched, never filtered: the normal's w is a bit
// pattern.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/RenderFlags.h"
#include ":/shaders/Include/CompositShading.h"
uniform sampler2D iNormal;
uniform ivec2 iMouse;
out ivec2 FragColor;

const int REACH = 8;

void main()
{
    ivec2 own = iMouse + ivec2(gl_FragCoord.xy);
    ivec2 size = textureSize(iNormal, 0);
    ivec2 nearest = own;
    int best = REACH * REACH;
    for (int dy = -REACH; dy <= REACH; ++dy) {
        for (int dx = -REACH; dx <= REACH; ++dx) {
            int squared = dx * dx + dy * dy;
            ivec2 p = own + ivec2(dx, dy);
            if (squared >= best || any(lessThan(p, ivec2(0))) || any(greaterThanEqual(p, size)))
                continue;
            if (isCurve(texelFetch(iNormal, p, 0).w)) {
                best = squared;
                nearest = p;
            }
        }
    }
    FragColor = nearest;
}
