// Add, Sub, Clay, Scrape, Flatten: each vertex within the ramp is pushed along the normal up to
// the plane at height radii above the centre; vertices beyond it stay. PARAMETERS = (1/r, falloff,
// height, r * strength).
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/Math.h"
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayBrush.h"
#include ":/shaders/Include/ClayBrushPass.h"
uniform vec4 PARAMETERS;
uniform vec3 normal;
layout(location = 0) out vec3 deformation;

void main()
{
    vec3 p = brushPoint(PARAMETERS.x);
    float w = ramp(p, PARAMETERS.y);
    float d = max(PARAMETERS.z - dot(p, normal), 0.0);
    deformation = w * PARAMETERS.w * d * normal;
}
