// Scale and ScaleDirection about the pivot, component-wise by "delta".
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/Math.h"
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayBrush.h"
#include ":/shaders/Include/ClayBrushPass.h"
uniform vec3 delta;
layout(location = 0) out vec3 deformation;

void main()
{
    deformation = brushOffset() * delta;
}
