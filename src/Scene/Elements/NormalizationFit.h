#pragma once

// The bounding-sphere fit of point elements (meshes, curves): `bounds` from the stored positions,
// then the normalisation of the mode. Mode 1: offset at the mean of the positions, scale twice the
// largest distance from it; mode 2: offset at the centre of the box, scale its largest extent; any
// other mode keeps the normalisation. A scale of exactly 0 becomes 1. Nothing without positions.

#include "Scene/Base/Element.h"

#include <algorithm>
#include <cstddef>

namespace tav {

// positionAt(i) answers stored position i of count.
template <class PositionAt>
void fitNormalization(Element& element, size_t count, PositionAt positionAt, int mode)
{
    if (count == 0)
        return;
    element.bounds = element.boundingBox(mat34());
    if (mode == 1) {
        vec3 sum;
        for (size_t i = 0; i < count; ++i)
            sum += positionAt(i);
        element.normOffset = sum / float(count);
        float largest = 0.0f;
        for (size_t i = 0; i < count; ++i)
            largest = std::max(largest, length(positionAt(i) - element.normOffset));
        element.normScale = 2.0f * largest;
    } else if (mode == 2) {
        const dvec3 size = element.bounds.size();
        element.normOffset = vec3(element.bounds.center());
        element.normScale = float(std::max({size.x, size.y, size.z}));
    } else {
        return;
    }
    if (element.normScale == 0.0f)
        element.normScale = 1.0f;
}

} // namespace tav
