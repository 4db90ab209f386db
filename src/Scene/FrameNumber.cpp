#include "Scene/FrameNumber.h"

namespace tav {

int64_t gFrameNumber = 0;

} // namespace tav
