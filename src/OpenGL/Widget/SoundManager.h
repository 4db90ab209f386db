#pragma once

// The sound manager popup, opened from the object window's sound section.

class GLWidget;

namespace tav {

void drawSoundManager(GLWidget& widget);

} // namespace tav
