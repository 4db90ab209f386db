// Swirl: each slice across the axis (X_AXIS, Y_AXIS or Z_AXIS) turns by "angle" times its offset
// from the pivot along the axis.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/Math.h"
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayBrush.h"
#include ":/shaders/Include/ClayBrushPass.h"
uniform float angle;
layout(location = 0) out vec3 deformation;

// The pair (a, b) turned by theta, less itself.
vec2 turned(float a, float b, float theta)
{
    float c = cos(theta) - 1.0, s = sin(theta);
    return vec2(c * a - s * b, s * a + c * b);
}

void main()
{
    vec3 v = brushOffset();
#if defined(X_AXIS)
    deformation = vec3(0.0, turned(v.y, v.z, angle * v.x));
#elif defined(Y_AXIS)
    vec2 zx = turned(v.z, v.x, angle * v.y);
    deformation = vec3(zx.y, 0.0, zx.x);
#else
    deformation = vec3(turned(v.x, v.y, angle * v.z), 0.0);
#endif
}
