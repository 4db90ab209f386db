#pragma once

// The scene outliner "SCENE" and the include and common-code windows "VIEW" and "EDIT".

class GLWidget;

namespace tav {

void drawSceneOutliner(GLWidget& widget);
void drawIncludeWindows(GLWidget& widget);

} // namespace tav
