// IDS: two identifiers of the pixel, each chosen by (target, component) in Mask (target 0 the
// object ids, 1 the component ids), without their flag bits, pick a texel of the colour palette:
// column id0 and row id1, wrapping around the palette.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform isampler2D ObjectItemsElement;
uniform isampler2D ComponentPatchFaces;
uniform sampler2D Colors;
uniform ivec4 Mask;
out vec4 FragColor;

const int REAL_ID = 0x0FFFFFFF;

int chosenId(ivec2 pixel, int target, int component)
{
    ivec4 ids = target == 0 ? texelFetch(ObjectItemsElement, pixel, 0) : texelFetch(ComponentPatchFaces, pixel, 0);
    return ids[component] & REAL_ID;
}

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    ivec2 id = ivec2(chosenId(pixel, Mask.x, Mask.y), chosenId(pixel, Mask.z, Mask.w));
    FragColor = texelFetch(Colors, id % textureSize(Colors, 0), 0);
}
