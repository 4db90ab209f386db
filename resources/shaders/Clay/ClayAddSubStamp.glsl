// The stamps: the alpha image laid on the square of half-side g (the drag length) about the centre,
// turned by "frame", clipped by the sphere of radius g * sqrt(2), pushed along "normal" (the
// depth). PARAMETERS = (0.707 m / w, 0.707 m / h, 1 / (1.4142 g)) for an image of w x h, m the
// larger side, so the image keeps its aspect.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/Math.h"
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayBrush.h"
#include ":/shaders/Include/ClayBrushPass.h"
uniform sampler2D Alpha;
uniform vec3 PARAMETERS;
uniform vec3 normal;
uniform mat3 frame;
layout(location = 0) out vec3 deformation;

void main()
{
    vec3 p = brushPoint(PARAMETERS.z);
    float inside = dot(p, p) <= 1.0 ? 1.0 : 0.0;
    vec3 q = p * frame;
    float alpha = textureLod(Alpha, PARAMETERS.xy * q.xy + 0.5, 0.0).r;
    float square = abs(q.x) < 0.707 && abs(q.y) < 0.707 ? 1.0 : 0.0;
    deformation = inside * alpha * square * normal;
}
