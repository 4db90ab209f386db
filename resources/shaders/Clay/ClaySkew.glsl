// Skew: a shear along "axis" proportional to the offset along "modif".
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/Math.h"
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayBrush.h"
#include ":/shaders/Include/ClayBrushPass.h"
uniform vec3 axis;
uniform vec3 modif;
layout(location = 0) out vec3 deformation;

void main()
{
    vec3 v = brushOffset();
    deformation = dot(v, modif) * axis;
}
