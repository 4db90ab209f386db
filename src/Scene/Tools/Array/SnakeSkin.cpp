/*
 * Divides an axis into instance slots and bends single points into them. snakeInstances derives
 * the layout, from which skinSnakePoint picks two neighbouring bones and blends the positions they
 * give.
 */
#include "Scene/Tools/Array/SnakeSkin.h"

#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Curve/UCurve.h"

#include <algorithm>
#include <cmath>

namespace tav {

SnakeInstances snakeInstances(const Curve& axis, uint8_t placementMode, int32_t storedCount)
{
    SnakeInstances layout;
    const int32_t F = int32_t(axis.points.size());
    layout.closed = F > 0 && size_t(F) == axis.segments.size();
    // A one-point axis has no interval to share out; an instance is still drawn.
    const int32_t count = placementMode == 0 ? 1 : placementMode == 1 ? F - 1 : storedCount;
    layout.count = std::max<int32_t>(1, count);
    layout.drawn = layout.count + (layout.closed ? 1 : 0);
    // Five open points give 4 in mode 0 and 1 in mode 1; a lone point gives 0.
    layout.multiplier = float(std::max<int32_t>(0, F - 1)) / float(layout.count);
    layout.lastBone = layout.closed ? F : std::max<int32_t>(0, F - 1);
    layout.detail = axis.Type() == ElementKindUCurve ? static_cast<const UCurve&>(axis).detail : 1.0f;
    return layout;
}

namespace {

// The point at bone k: the section coordinates along its X and Y rows, u along its Z row.
vec3 atBone(const CurvePointFrame& bone, float x, float y, float u)
{
    return bone.columns[0] * x + bone.columns[1] * y + bone.columns[2] * u + bone.columns[3];
}

} // namespace

vec3 skinSnakePoint(const SnakeSkin& skin, const vec3& P, int instance)
{
    const SnakeInstances& layout = skin.instances;
    vec3 p = transformPoint(skin.itemMatrices[instance % 2], P);
    const float M = layout.multiplier;
    // With multiplier 1, z = 0 in instance 2 becomes 2.5: on an open axis, halfway from bone 2 to
    // bone 3.
    p.z = (p.z + 0.5f + float(instance)) * M;
    const int k = int(std::floor(p.z));
    const int K = layout.lastBone;
    int k0, k1;
    float u;
    if (layout.closed && K > 0) {
        k0 = (k + 1) % K;
        // The % operator keeps the sign: k = -2 with K = 4 gives -1, which wraps to bone 3.
        if (k0 < 0)
            k0 += K;
        k1 = (k0 + 1) % K;
        u = p.z - float(k);
    } else {
        k0 = std::clamp(k, 0, K);
        k1 = std::clamp(k + 1, 0, K);
        // Measured from the clamped bone, so beyond an end the item runs on straight along that
        // bone's Z row.
        u = p.z - float(k0);
    }
    const std::deque<CurvePointFrame>& bones = *skin.bones;
    const int last = int(bones.size()) - 1;
    k0 = std::min(k0, last);
    k1 = std::min(k1, last);
    const float x = p.x * M * layout.detail, y = p.y * M * layout.detail;
    const vec3 q0 = atBone(bones[size_t(k0)], x, y, u);
    if (k0 == k1)
        return q0;
    // u - 1 reaches back from the second bone, so the blend meets both bones exactly and
    // neighbouring intervals join.
    const vec3 q1 = atBone(bones[size_t(k1)], x, y, u - 1.0f);
    return q0 + (q1 - q0) * u;
}

} // namespace tav
