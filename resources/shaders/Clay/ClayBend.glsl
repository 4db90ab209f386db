// Bend: lines along "axis" wrapped onto circles about the point centre - R * modif.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/Math.h"
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayBrush.h"
#include ":/shaders/Include/ClayBrushPass.h"
uniform vec3 axis;
uniform vec3 modif;
uniform float R;
layout(location = 0) out vec3 deformation;

void main()
{
    vec3 v = brushOffset();
    float s = dot(v, axis), t = dot(v, modif);
    float rho = t + R, phi = s / R;
    deformation = axis * (rho * sin(phi) - s) + modif * (rho * cos(phi) - rho);
}
