#include "OpenGL/Widget/SoundManager.h"

namespace tav {

// Nothing is drawn yet.
void drawSoundManager(GLWidget&) {}

} // namespace tav
