// Paint weights: the amount times the ramp, in x. PARAMETERS = (1/r, falloff, amount).
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/Math.h"
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayBrush.h"
#include ":/shaders/Include/ClayBrushPass.h"
uniform vec3 PARAMETERS;
layout(location = 0) out vec3 weight;

void main()
{
    weight = vec3(PARAMETERS.z * ramp(brushPoint(PARAMETERS.x), PARAMETERS.y), 0.0, 0.0);
}
