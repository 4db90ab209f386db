#pragma once

// The tools held by the toolbox views, travelling with the scene file. The save command refills
// the list from the toolbox views just before a native save and empties it afterwards; the scene
// reader fills it, and the finishing step of a load hands the entries to their views and empties
// it. The load worker writes it only while the GUI thread waits for the load to finish.

#include "Math/Matrix3.h"

#include <cstdint>
#include <vector>

namespace tav {

class Tool;

struct ToolBoxEntry {
    mat34 transform;
    // The kind code 0x10000001..0x10000005 of the toolbox view holding the tool, or the scene-group
    // tag for a scene group whose top tool is not in the scene.
    int32_t kind = 0;
    Tool* tool = nullptr;
};

extern std::vector<ToolBoxEntry> toolBoxEntries;

} // namespace tav
