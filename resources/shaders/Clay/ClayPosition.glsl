// The commit of a brush step: the displacements of "Deformations" onto the positions. Plain: the
// positions plus the displacements, drawn into another position texture; BLEND: the displacements
// alone, added onto the drawn positions by the blending.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
uniform sampler2D Deformations;
#ifndef BLEND
uniform sampler2D Positions;
#endif
layout(location = 0) out vec3 deformed;

void main()
{
    ivec2 own = ivec2(gl_FragCoord.xy);
    deformed = texelFetch(Deformations, own, 0).xyz;
#ifndef BLEND
    deformed += texelFetch(Positions, own, 0).xyz;
#endif
}
