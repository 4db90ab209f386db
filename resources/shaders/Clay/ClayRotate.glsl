// Rotate about the pivot: "rotation" is the rotation less the identity.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayBrush.h"
uniform isampler2D VertsInfo;
uniform sampler2D Positions;
uniform vec3 center;
uniform mat3 rotation;
layout(location = 0) out vec3 deformation;

void main()
{
    CLAY_VERTEX(info, x);
    deformation = rotation * (x - center);
}
