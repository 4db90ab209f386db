// The selection outline in the selection colour, which also gives the output alpha, over the
// contours of ContourWire.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#define CONTOUR_SELECTION
#include ":/shaders/Include/RenderFlags.h"
#include ":/shaders/Include/ContourMarks.h"

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec4 colour = texelFetch(Input, pixel, 0);
    FragColor = selectionOutlineAt(pixel) ? withSelection(colour) : withContour(colour, wireContourAt(pixel));
}
