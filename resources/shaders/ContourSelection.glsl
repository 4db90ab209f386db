// The selection outline in the selection colour, which also gives the output alpha, and the
// contours of Contour elsewhere; selected pixels show their contours whatever their render flags.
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
    if (selectionOutlineAt(pixel))
        FragColor = withSelection(colour);
    else
        FragColor = contourAt(pixel, selected(gTexelAt(pixel))) ? withContour(colour, 1.0) : colour;
}
