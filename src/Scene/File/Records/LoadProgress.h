#pragma once

// How far a load the user started (a scene, an OBJ import, a tool file or a file of shader code)
// has read its file, for the view to show while the load blocks the interface: written on the load
// worker, read on the GUI thread.

#include <atomic>

namespace tav {

// Percent of the file's bytes read, 0 to 100; -1 while no file is being read.
extern std::atomic<int> fileLoadPercent;

} // namespace tav
