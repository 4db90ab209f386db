#include "OpenGL/Widget/SceneOutliner.h"

namespace tav {

// Nothing is drawn yet.
void drawSceneOutliner(GLWidget&) {}

void drawIncludeWindows(GLWidget&) {}

} // namespace tav
