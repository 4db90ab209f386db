// Gradient weights: the strength behind the start plane, falling linearly to 0 at the end of the
// drag ("direction" is the drag over its squared length), in x.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#include ":/shaders/Include/Math.h"
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayBrush.h"
#include ":/shaders/Include/ClayBrushPass.h"
uniform float strength;
uniform vec3 direction;
layout(location = 0) out vec3 weight;

void main()
{
    float s = dot(brushOffset(), direction);
    weight = vec3(strength * (1.0 - clamp(s, 0.0, 1.0)), 0.0, 0.0);
}
