#pragma once

// The object parameter window: the header by kind and the panels of the object it was opened on.

class GLWidget;

namespace tav {

void drawObjectWindow(GLWidget& widget);

} // namespace tav
