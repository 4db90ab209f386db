#pragma once

// Turns the history's recording off for the lifetime of the scope and restores the switch after
// it: the edits made meanwhile take effect, and their commands are destroyed at once.

#include "Scene/History/SceneHistory.h"

namespace tav {

class RecordingPause {
public:
    RecordingPause() : saved(History::instance().recording) { History::instance().recording = false; }
    ~RecordingPause() { History::instance().recording = saved; }
    RecordingPause(const RecordingPause&) = delete;
    RecordingPause& operator=(const RecordingPause&) = delete;

private:
    bool saved;
};

} // namespace tav
