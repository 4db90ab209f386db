// Twist: the offset perpendicular to the axis, in radius units, turned about the axis and weighted
// by (1 - rho)^2. PARAMETERS = (1/r, cos - 1, sin).
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/Math.h"
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayBrush.h"
#include ":/shaders/Include/ClayBrushPass.h"
uniform vec3 PARAMETERS;
uniform vec3 axis;
layout(location = 0) out vec3 deformation;

void main()
{
    vec3 p = brushPoint(PARAMETERS.x);
    float rho = dot(p, p);
    deformation = vec3(0.0);
    if (rho < 1.0) {
        float w = (1.0 - rho) * (1.0 - rho);
        vec3 v = p - dot(p, axis) * axis;
        deformation = w * (v * PARAMETERS.y + cross(axis, v) * PARAMETERS.z);
    }
}
