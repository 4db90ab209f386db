#pragma once

// Opens a named, not mergeable history group for the lifetime of the scope, so that every command
// pushed meanwhile becomes one step.

#include "Scene/History/SceneHistory.h"

namespace tav {

class HistoryGroup {
public:
    explicit HistoryGroup(const char* label) { History::instance().openGroup(label, false); }
    ~HistoryGroup() { History::instance().closeGroup(); }
    HistoryGroup(const HistoryGroup&) = delete;
    HistoryGroup& operator=(const HistoryGroup&) = delete;
};

} // namespace tav
