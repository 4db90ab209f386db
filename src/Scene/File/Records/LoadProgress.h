#pragma once

// How far the scene reader has read the file it is loading, for the view to show while the load
// blocks the interface: written on the load worker, read on the GUI thread.

#include <atomic>

namespace tav {

// Percent of the file's bytes read, 0 to 100; -1 while no scene file is being read.
extern std::atomic<int> sceneLoadPercent;

} // namespace tav
