#pragma once

#include <cstdint>

namespace tav {

// The program-wide frame number: the view increments it once after every rendered frame. Change
// stamps of elements hold the frame number of their last change.
extern int64_t gFrameNumber;

} // namespace tav
