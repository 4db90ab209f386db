#pragma once

// The start window "pStartWindow" with the sample scenes, recent files and start settings.

class GLWidget;

namespace tav {

void drawStartWindow(GLWidget& widget);

} // namespace tav
