#pragma once

// The scene outliner "SCENE" and the include and common-code windows "VIEW" and "EDIT".

#include <cstdint>
#include <string>

namespace tav {

// What the include manager and the Shaders tab open: the viewer on an include file, the editor on
// a common include. Opening one closes the other at the next frame.
struct IncludeWindows {
    bool viewerOpen = false;
    std::string viewerPath; // also shown as the file name of the common include's editor
    bool commonOpen = false;
    int32_t commonIndex = 0;
};
extern IncludeWindows includeWindows;

void drawSceneOutliner();
void drawIncludeWindows();

} // namespace tav
