#pragma once

// tav::SDFMapParameters: the seven values of an SDF map tool that its parameter panel edits and
// its undo command keeps: the clip corners and the scale.

#include "Math/ClipRange.h"
#include "Math/Vector.h"

namespace tav {

struct SDFMapParameters {
    vec3 clipMin = vec3(-1.0f, -1.0f, -1.0f);
    vec3 clipMax = vec3(1.0f, 1.0f, 1.0f);
    float scale = 1.0f;

    // The index of the first value that differs from other's: 0 scale, 1-3 clipMin, 4-6 clipMax;
    // -1 when all are equal. A NaN always differs.
    int firstDifference(const SDFMapParameters& other) const
    {
        if (!(scale == other.scale))
            return 0;
        for (int k = 0; k < 3; ++k)
            if (!(clipMin[k] == other.clipMin[k]))
                return 1 + k;
        for (int k = 0; k < 3; ++k)
            if (!(clipMax[k] == other.clipMax[k]))
                return 4 + k;
        return -1;
    }

    // Repairs each of the three clip ranges as orderClipRange does.
    void orderClipRanges()
    {
        for (int k = 0; k < 3; ++k)
            orderClipRange(clipMin[k], clipMax[k]);
    }
};

} // namespace tav
