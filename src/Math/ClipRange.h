#pragma once

// The repair of a clip range after its ends were dragged: ranges run in fractions up to 1, and
// an inverted or too narrow range is turned into the narrowest one allowed.

#include <algorithm>
#include <limits>

// Smallest width of a clip range.
constexpr float MIN_CLIP_RANGE_WIDTH = 0.001f;

// When upper is not above lower + MIN_CLIP_RANGE_WIDTH: upper = min(lower + width, 1), then
// lower = upper - width, kept at lowest or more. Otherwise nothing changes.
inline void orderClipRange(float& lower, float& upper, float lowest = -std::numeric_limits<float>::infinity())
{
    if (upper > lower + MIN_CLIP_RANGE_WIDTH)
        return;
    upper = std::min(lower + MIN_CLIP_RANGE_WIDTH, 1.0f);
    lower = std::max(upper - MIN_CLIP_RANGE_WIDTH, lowest);
}
