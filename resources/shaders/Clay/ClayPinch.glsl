// Pinch (Grow with a negative amount): vertices pulled towards the centre.
// PARAMETERS = (1/r, amount).
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/Math.h"
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayBrush.h"
#include ":/shaders/Include/ClayBrushPass.h"
uniform vec2 PARAMETERS;
layout(location = 0) out vec3 deformation;

void main()
{
    vec3 u = brushOffset();
    float b = 1.0 - min(dot(u, u) * PARAMETERS.x * PARAMETERS.x, 1.0);
    deformation = -(b * b * PARAMETERS.y) * u;
}
