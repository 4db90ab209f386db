// The two "Shader" sections of SDF trees and SDF maps, not drawn yet: each leaves the window as it
// is.

#include "OpenGL/Widget/ObjectPanels/ObjectPanels.h"

namespace tav {

void drawShadertoyExportPanel(ObjectPanel&) {}
void drawSDFMapCodePanel(ObjectPanel&) {}

} // namespace tav
