/*
 * Moves the undo history one step or to a given entry. Each function does nothing unless the
 * history is active, and otherwise calls moveTo before catchUpAfterHistoryStep, so that views are
 * refreshed against the scene as the step left it.
 */
#include "OpenGL/Gui/HistorySteps.h"

#include "OpenGL/View/GLView.h"
#include "OpenGL/View/ToolView.h"
#include "Scene/History/SceneHistory.h"

#include <algorithm>

namespace {

void catchUpAfterHistoryStep()
{
    for (auto& entry : tav::toolViewsByKind)
        if (entry.second)
            entry.second->markChanged();
    if (tav::mainView)
        tav::mainView->clearPick();
}

} // namespace

void historyUndoStep()
{
    tav::History& history = tav::History::instance();
    if (!history.enabled || !history.recording)
        return;
    // Index -1 is the lowest position, one before entry 0: undo from 0 goes to -1, and from -1 it
    // stays there.
    history.moveTo(std::max(history.index - 1, -1));
    catchUpAfterHistoryStep();
}

void historyRedoStep()
{
    tav::History& history = tav::History::instance();
    if (!history.enabled || !history.recording)
        return;
    // With 5 entries, redo from 4 stays at 4; with none, the limit is -1.
    history.moveTo(std::min(history.index + 1, history.count() - 1));
    catchUpAfterHistoryStep();
}

void historyStepTo(int32_t target)
{
    tav::History& history = tav::History::instance();
    if (!history.isRecording())
        return;
    history.moveTo(target);
    catchUpAfterHistoryStep();
}
