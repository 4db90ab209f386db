// The object-kind overlay, blended over the image: the colour of the pixel's object type (none,
// curve, bone, static and dynamic rigid body); other type values draw nothing.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/RenderFlags.h"
const int OBJECT_TYPES = 5;
uniform vec4 colors[OBJECT_TYPES];
uniform sampler2D iNormal;
out vec4 FragColor;

void main()
{
    int type = renderObjectType(texelFetch(iNormal, ivec2(gl_FragCoord.xy), 0).w);
    FragColor = type < OBJECT_TYPES ? colors[type] : vec4(0.0);
}
