// The sections not drawn yet: each leaves the window as it is.

#include "OpenGL/Widget/ObjectPanels/ObjectPanels.h"

namespace tav {

void drawShadertoyExportPanel(ObjectPanel&) {}
void drawSDFMapCodePanel(ObjectPanel&) {}
void drawObjectShaderPanel(ObjectPanel&) {}
void drawSDFPanel(ObjectPanel&) {}
void drawSDFMapPanel(ObjectPanel&) {}
void drawGearPanel(ObjectPanel&) {}
void drawMaterialPanel(ObjectPanel&) {}
void drawAxisSectionPanel(ObjectPanel&) {}

} // namespace tav
