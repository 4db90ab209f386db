// Contours of the shaded styles: object borders, and component and patch borders on surfaces that
// show their features, mixed into the input by the contour colour's alpha where the pixel and its
// neighbours show contours. The input's alpha is kept.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/RenderFlags.h"
#include ":/shaders/Include/ContourMarks.h"

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec4 colour = texelFetch(Input, pixel, 0);
    FragColor = contourAt(pixel, false) ? withContour(colour, 1.0) : colour;
}
