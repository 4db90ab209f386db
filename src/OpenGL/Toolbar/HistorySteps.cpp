/*
 * Moves the undo history to a target index; a single step is the index next to the current one, so
 * all three functions share the recording check, the walk and the catch-up, which skips null
 * views.
 */
#include "OpenGL/Toolbar/HistorySteps.h"

#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/View/GLView.h"
#include "Scene/History/SceneHistory.h"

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

void historyUndoStep() { historyStepTo(tav::History::instance().index - 1); }

void historyRedoStep() { historyStepTo(tav::History::instance().index + 1); }

void historyStepTo(int32_t target)
{
    tav::History& history = tav::History::instance();
    if (!history.isRecording())
        return;
    history.moveTo(target);
    catchUpAfterHistoryStep();
}
