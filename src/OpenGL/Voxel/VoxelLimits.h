#pragma once

// The bounds every voxel conversion checks before it writes anything: a voxel size that is finite
// and positive, lattice coordinates the 21-bit cell keys hold, render targets the GPU accepts and
// temporary layers that fit their scratch pads. A conversion that fails them reports it once and
// changes nothing.

#include <cmath>

namespace tav {

// The error the conversions log (level 2) when a grid would exceed its bounds.
extern const char* const VOXEL_SIZE_TOO_SMALL;

inline bool isUsableVoxelSize(double size) { return std::isfinite(size) && size > 0.0; }

void reportVoxelSizeTooSmall();

} // namespace tav
