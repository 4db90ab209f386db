#include "Animation/Animation.h"

namespace tav {

void Animation::advance(double) {}

} // namespace tav
