#pragma once

// Symmetric clipping, as the SDF panels apply it while Control is held: the components of one clip
// corner that moved set the opposite corner's counterparts to their negated values. The lower
// corner wins when both moved.

#include "Math/Vector.h"

namespace tav {

inline void mirrorClipRanges(const vec3& lowBefore, const vec3& highBefore, vec3& low, vec3& high)
{
    bool lowMoved = false;
    for (int k = 0; k < 3; ++k)
        lowMoved = lowMoved || !(low[k] == lowBefore[k]);
    for (int k = 0; k < 3; ++k) {
        if (lowMoved && !(low[k] == lowBefore[k]))
            high[k] = -low[k];
        else if (!lowMoved && !(high[k] == highBefore[k]))
            low[k] = -high[k];
    }
}

} // namespace tav
