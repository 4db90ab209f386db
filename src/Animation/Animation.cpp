#include "Animation/Animation.h"

#include <algorithm>

namespace tav {

void Animation::advance(double) {}

void Animation::removeKey(int32_t index)
{
    if (index < 0 || size_t(index) >= keys.size())
        return;
    keys.erase(keys.begin() + index);
    if (index < current) {
        --current;
        timeInKey = 0.0;
    }
    current = std::min(current, int32_t(keys.size()) - 1);
}

} // namespace tav
