// Contours over solid wireframe: object, component and patch borders whatever the render flags,
// and face borders at half the opacity. The input's alpha is kept.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/RenderFlags.h"
#include ":/shaders/Include/ContourMarks.h"

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    FragColor = withContour(texelFetch(Input, pixel, 0), wireContourAt(pixel));
}
