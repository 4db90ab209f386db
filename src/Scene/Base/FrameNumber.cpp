#include "Scene/Base/FrameNumber.h"

namespace tav {

int64_t gFrameNumber = 0;

} // namespace tav
