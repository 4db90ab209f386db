// Deform: the displacement times the ramp. PARAMETERS = (1/r, falloff).
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/Math.h"
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayBrush.h"
#include ":/shaders/Include/ClayBrushPass.h"
uniform vec2 PARAMETERS;
uniform vec3 displacement;
layout(location = 0) out vec3 deformation;

void main()
{
    deformation = displacement * ramp(brushPoint(PARAMETERS.x), PARAMETERS.y);
}
