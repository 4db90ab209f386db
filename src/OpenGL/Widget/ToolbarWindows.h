#pragma once

// The toolbar's text window of the licence, controls and release history.

class GLWidget;

namespace tav {

void drawTextWindow(GLWidget& widget);

} // namespace tav
