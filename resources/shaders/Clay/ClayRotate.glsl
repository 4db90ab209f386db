// Rotate about the pivot: "rotation" is the rotation less the identity.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/Math.h"
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayBrush.h"
#include ":/shaders/Include/ClayBrushPass.h"
uniform mat3 rotation;
layout(location = 0) out vec3 deformation;

void main()
{
    deformation = rotation * brushOffset();
}
