#include "Animation/AnimationTime.h"

namespace tav {

double animationTime = 0.0;

} // namespace tav
