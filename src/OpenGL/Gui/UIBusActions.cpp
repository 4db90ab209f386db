/*
 * Turns queued GUI actions into signals on the shared Communicate object. A queued action is a
 * plain function pointer without arguments, so the handlers read their targets from the tav
 * globals when they run: a choice changed between the button press and the run is the one that
 * gets sent.
 */
#include "OpenGL/Gui/UIBusActions.h"

#include "Communicate.h"
#include "OpenGL/Gui/GuiState.h"

namespace {

// Drops both flags whichever delete runs, so one confirmation cannot stay pending after the other
// delete has gone through.
void clearPendingConfirmations()
{
    tav::gCommonDeletePending = false;
    tav::gShaderLayerDeletePending = false;
}

Communicate& bus() { return Communicate::instance(); }

} // namespace

void uiActionCommonDelete()
{
    // Cleared before the emit: a slot that runs inside it already finds no confirmation pending.
    clearPendingConfirmations();
    emit bus().CommonDelete(tav::gChosenCommonInclude);
}

void uiActionIncludesOpen() { emit bus().IncludesOpen(); }

void uiActionKeyframeDelete() { emit bus().KeyframeDelete(tav::gChosenCameraKey); }

void uiActionObjectShaderLoad() { emit bus().ObjectShaderLoad(tav::gObjectMenuTarget); }

void uiActionObjectShaderSave() { emit bus().ObjectShaderSave(tav::gObjectMenuTarget); }

void uiActionShaderLayerDelete()
{
    clearPendingConfirmations();
    emit bus().ShaderLayerDelete(tav::gChosenShaderLayer, tav::gChosenShaderLayerGroup);
}

void uiActionShaderLayerLoad() { emit bus().ShaderLayerLoad(tav::gChosenShaderLayer, tav::gChosenShaderLayerGroup); }

void uiActionShaderLayerSave() { emit bus().ShaderLayerSave(tav::gChosenShaderLayer, tav::gChosenShaderLayerGroup); }

void uiActionShaderLayerMoveUp()
{
    // The last argument separates the plain move (false) from the duplicating one (true); the
    // signal is the same.
    emit bus().ShaderLayerMoveUp(tav::gChosenShaderLayer, tav::gChosenShaderLayerGroup, false);
}

void uiActionShaderLayerMoveDown()
{
    emit bus().ShaderLayerMoveDown(tav::gChosenShaderLayer, tav::gChosenShaderLayerGroup, false);
}

void uiActionShaderLayerMoveUpDuplicate()
{
    emit bus().ShaderLayerMoveUp(tav::gChosenShaderLayer, tav::gChosenShaderLayerGroup, true);
}

void uiActionShaderLayerMoveDownDuplicate()
{
    emit bus().ShaderLayerMoveDown(tav::gChosenShaderLayer, tav::gChosenShaderLayerGroup, true);
}

void uiActionSoundsOpen() { emit bus().SoundsOpen(); }

void uiActionTexturesOpen() { emit bus().TexturesOpen(); }
