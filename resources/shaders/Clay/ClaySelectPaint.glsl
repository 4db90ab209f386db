// Paint weights: the amount times the ramp, in x. PARAMETERS = (1/r, falloff, amount).
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayBrush.h"
uniform isampler2D VertsInfo;
uniform sampler2D Positions;
uniform vec3 PARAMETERS;
uniform vec3 center;
layout(location = 0) out vec3 weight;

void main()
{
    CLAY_VERTEX(info, x);
    weight = vec3(PARAMETERS.z * ramp(length((x - center) * PARAMETERS.x), PARAMETERS.y), 0.0, 0.0);
}
