/*
 * Bounds a requested frame rate and turns it into whole milliseconds: 200 frames a second give 5
 * ms.
 */
#include "OpenGL/Widget/FrameCap.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

float boundedFrameRate(float requested, float current)
{
    // Tested first because std::clamp compares, and with a NaN every comparison fails, so it would
    // come back unchanged.
    if (std::isnan(requested))
        return current;
    return std::clamp(requested, 1.0f, FLT_MAX);
}

int redrawIntervalMs(float framesPerSecond) { return int(std::trunc(1000.0f / framesPerSecond)); }
