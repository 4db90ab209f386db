#pragma once

// The copies a symmetric stroke or placement makes of one transform: mirrored across the planes
// and turned about the axes of a symmetry frame.

#include "Math/Matrix3.h"

#include <array>
#include <cstdint>
#include <vector>

// The symmetry the view's toggles ask for: a mirror across the plane normal to each axis, and turns
// about each axis into `rotationCount` copies.
struct SymmetrySettings {
    std::array<uint8_t, 3> mirror = {};
    std::array<uint8_t, 3> rotation = {};
    int32_t rotationCount = 6;
};

// Fills `out` with the copies of `frame` (both frames in world space), the first one `frame` itself.
// In the symmetry frame each enabled mirror doubles the list by reflecting every copy across the
// plane normal to its axis (x, then y, then z), then each enabled turn with a count n > 1 makes the
// list n times as long: copy k of every transform turned by 2πk/n about its axis. With snap the
// symmetry frame is first turned about each turn axis so that the frame's offset in the plane across
// the axis lies along the first axis of that plane; the turns themselves do not depend on it, the
// mirror planes do. Without snap the mirror planes stay those of the symmetry frame. A symmetry
// frame that cannot be inverted leaves only the frame itself.
void buildSymmetryTransforms(const mat34& frame, const mat34& symmetryFrame, const SymmetrySettings& symmetry,
                             std::vector<mat34>& out, bool snap);
