/*
 * Holds the sculpt axis state and steps both parts together: the axis repeats after three steps,
 * the pair after six.
 */
#include "Scene/Elements/Deformers/SculptAxis.h"

namespace tav {

vec3 gSculptAxis(1.0f, 0.0f, 0.0f);
int32_t gSculptAxisPair = 0;

vec3 unitAxis(int axis)
{
    vec3 v;
    v[axis] = 1.0f;
    return v;
}

void circulateSculptAxis()
{
    gSculptAxis = vec3(gSculptAxis.z, gSculptAxis.x, gSculptAxis.y);
    gSculptAxisPair = (gSculptAxisPair + 1) % SCULPT_AXIS_PAIR_COUNT;
}

} // namespace tav
