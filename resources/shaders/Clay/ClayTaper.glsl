// Taper: the extent along "modif" shrinks or grows linearly with the position along the axis
// ("axis" carries -tan of the angle).
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayBrush.h"
uniform isampler2D VertsInfo;
uniform sampler2D Positions;
uniform vec3 center;
uniform vec3 axis;
uniform vec3 modif;
layout(location = 0) out vec3 deformation;

void main()
{
    CLAY_VERTEX(info, x);
    vec3 v = x - center;
    deformation = modif * (dot(v, axis) * dot(v, modif));
}
