// Chisel and Carve: a rectangle along the stroke, one radius either side along and across it,
// raised along the normal up to the elevation (in radii). "frame" carries the 1/r scale, "normal"
// the signed depth; PARAMETERS.y is the elevation.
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
    float elevation = PARAMETERS.y;
    vec3 q = brushOffset() * frame;
    vec3 s = vec3(abs(q.x) <= 1.0, abs(q.y) <= 1.0, abs(q.z) <= elevation);
    float d = max(elevation * s.x * s.y - q.z, 0.0);
    d *= ramp(abs(q.x), 0.2) * ramp(abs(q.y), 0.7) * s.z;
    deformation = d * normal;
}
