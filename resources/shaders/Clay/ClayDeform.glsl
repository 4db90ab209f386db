// Deform: the displacement times the ramp. PARAMETERS = (1/r, falloff).
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayBrush.h"
uniform isampler2D VertsInfo;
uniform sampler2D Positions;
uniform vec2 PARAMETERS;
uniform vec3 center;
uniform vec3 displacement;
layout(location = 0) out vec3 deformation;

void main()
{
    CLAY_VERTEX(info, x);
    deformation = displacement * ramp(length((x - center) * PARAMETERS.x), PARAMETERS.y);
}
