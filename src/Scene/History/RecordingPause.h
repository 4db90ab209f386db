#pragma once

// Turns the history's recording off for the lifetime of the scope and restores the switch after
// it: the edits made meanwhile take effect, and their commands are destroyed at once. Off the GUI
// thread the history does not record anyway, and the switch is left alone.

#include "Scene/History/SceneHistory.h"

namespace tav {

class RecordingPause {
public:
    RecordingPause() : active(History::onGuiThread()), saved(History::instance().recording)
    {
        if (active)
            History::instance().recording = false;
    }
    ~RecordingPause()
    {
        if (active)
            History::instance().recording = saved;
    }
    RecordingPause(const RecordingPause&) = delete;
    RecordingPause& operator=(const RecordingPause&) = delete;

private:
    bool active;
    bool saved;
};

} // namespace tav
