#include "Scene/Base/Sound.h"

namespace tav {

void SoundManager::playObjectSound(const Shared<Sound>&) {}

} // namespace tav
