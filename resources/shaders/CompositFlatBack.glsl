// FLAT with back faces shown: the objects colour, and the back-face red where a face is drawn
// mirrored.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/RenderFlags.h"
#include ":/shaders/Include/CompositShading.h"
uniform vec4 ColorFront;
uniform sampler2D Normal;
out vec4 FragColor;

void main()
{
    float flags = texelFetch(Normal, ivec2(gl_FragCoord.xy), 0).w;
    FragColor = hasRenderFlag(flags, FLAG_FLIPPED) ? BACK_FACE_COLOR : ColorFront;
}
