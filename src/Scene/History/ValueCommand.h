#pragma once

// tav::ValueCommand: base of the commands that hold the values from before an edit. Undo and redo
// both exchange the held values with the live ones (`swapValues`), so the one exchange serves
// both directions; then they set `done` as the base does.

#include "Scene/History/SceneHistory.h"

namespace tav {

class ValueCommand : public Command {
public:
    using Command::Command;

    void undo() override
    {
        swapValues();
        Command::undo();
    }
    void redo() override
    {
        swapValues();
        Command::redo();
    }
    // Exchanges the held values with the live ones; nothing here.
    virtual void swapValues() {}
};

} // namespace tav
