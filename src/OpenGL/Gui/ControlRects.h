#pragma once

// Where the controls were drawn, for tests that press them as a user does: while recording is on,
// each control notes the GUI library's rectangle of its last item under its id, the newest drawing
// winning. GUI thread only.

#include <imgui.h>

#include <string>
#include <unordered_map>

namespace tav {

struct ControlRect {
    ImVec2 min;
    ImVec2 max;
    ImVec2 centre() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
};

// Off unless a test turns it on.
extern bool recordControlRects;
extern std::unordered_map<std::string, ControlRect> controlRects;

// While recording: the last item's rectangle, in GUI pixels, becomes the id's.
void recordControlRect(const std::string& id);

} // namespace tav
