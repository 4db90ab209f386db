// Crease and Ridge: inside the ramp, smooth along the stroke and very sharp across it.
// PARAMETERS = (1/r, falloff).
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/Math.h"
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayBrush.h"
#include ":/shaders/Include/ClayBrushPass.h"
uniform vec2 PARAMETERS;
uniform vec3 normal;
uniform mat3 frame;
layout(location = 0) out vec3 deformation;

void main()
{
    vec3 p = brushPoint(PARAMETERS.x);
    float w = ramp(p, PARAMETERS.y);
    vec3 q = abs(p * frame);
    float along = ramp(q.x, 0.0);
    float t = 1.0 - q.y;
    float t2 = t * t, t4 = t2 * t2;
    deformation = w * along * (t4 * t4) * normal;
}
