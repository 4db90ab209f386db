// DeformVolume: the drag along frame[2] spread by the radial kernel A = 1 - 4t^3 + 3t^4, with the
// term that keeps the displacement field free of divergence. PARAMETERS = (1/r^2, drag length).
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/Math.h"
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayBrush.h"
#include ":/shaders/Include/ClayBrushPass.h"
uniform vec2 PARAMETERS;
uniform mat3 frame;
layout(location = 0) out vec3 deformation;

void main()
{
    vec3 u = brushOffset();
    float t2 = dot(u, u) * PARAMETERS.x;
    deformation = vec3(0.0);
    if (t2 < 1.0) {
        float t = sqrt(t2);
        float A = 1.0 - t2 * t * (4.0 - 3.0 * t);
        float B = 12.0 * (t - t2) * PARAMETERS.x;
        vec3 f0 = frame[0], f1 = frame[1], f2 = frame[2];
        deformation = PARAMETERS.y * A * (A * f2 + B * (dot(u, f1) * cross(u, f0) - dot(u, f0) * cross(u, f1)));
    }
}
