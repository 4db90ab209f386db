#pragma once

// The tool column's tab bar: the row of tab buttons, then the header of the checked tab (the
// Shaders tab's switches and SDF quality drags, the History tab's clear, the Animate tab's key
// frame buttons and playback row), then the tab's page. GUI thread only.

#include <functional>
#include <string>

namespace tav {

// The child "tTabs", 180 wide, holding the tab row, the header and the page that `drawPage` draws.
void drawTabBar(const std::function<void()>& drawPage);

// The tooltips of the Shaders tab's "SDF Iter" and "SDF Segs": the iterations the GPU really
// runs, and the segments a voxelization uses for that render count.
std::string sdfIterationsTooltip(int realIterations);
std::string sdfSegmentsTooltip(int segments);

} // namespace tav
