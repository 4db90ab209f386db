/*
 * Applies presses of the simulation, playback, key-frame and history buttons to the shared
 * physics, scene, animation and history objects. Whether physics runs is one global flag,
 * gPhysicsRunning, written both by the Simulate buttons and by the single-frame step. Handlers
 * that need a camera borrow the main view's through withMainCamera, so they do nothing without a
 * view.
 */
#include "OpenGL/Toolbar/UISimulationActions.h"

#include "Animation/Animation.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ScenePhysics.h"

#include <algorithm>

namespace {

using tav::Animation;

void runSimulationFrom(const uiButton* source, uiButton* twin)
{
    tav::gPhysicsRunning = source->isChecked();
    // Cleared on stopping as well as on starting, so a later run does not rely on exclusions
    // marked as applied earlier.
    tav::ScenePhysics::instance().exclusionsApplied = false;
    twin->checked = tav::gPhysicsRunning;
}

// The keys move the main view's camera; without a view there is none to move.
template <class Step>
void withMainCamera(Step step)
{
    if (tav::mainView)
        step(tav::mainView->camera);
}

// The cast to a signed type makes count - 1 come out as -1 for an empty list instead of wrapping
// to a huge number.
int32_t animationKeyCount() { return int32_t(Animation::instance().keys.size()); }

} // namespace

void uiActionSimulate() { runSimulationFrom(UI::instance().Simulate, UI::instance().SimulateText); }
void uiActionSimulateText() { runSimulationFrom(UI::instance().SimulateText, UI::instance().Simulate); }
void uiActionResetSimulation() { tav::Scene::instance().resetPhysics(); }
void uiActionResetVelocities() { tav::Scene::instance().stopRigidBodies(); }
void uiActionRemoveCollisions() { tav::ScenePhysics::instance().removeCollisions(); }
void uiActionResetCollisions() { tav::ScenePhysics::instance().resetCollisions(); }
void uiActionSetStartTransforms() { tav::Scene::instance().setPhysicsStartTransforms(); }
void uiActionSimulateOneFrame()
{
    // A simulation that is already running ignores the press, so singleStep is not set in the
    // middle of a run.
    if (tav::gPhysicsRunning)
        return;
    tav::gPhysicsRunning = true;
    tav::ScenePhysics::instance().singleStep = true;
}
void uiActionGround() { tav::ScenePhysics::instance().groundEnabled = UI::instance().Ground->isChecked(); }

void uiActionAnimatePause() { Animation::instance().playing = false; }
void uiActionAnimatePlay() { Animation::instance().playing = true; }
void uiActionAnimateStart()
{
    // With five keys, min(4, 0) selects key 0; with none, min(-1, 0) passes -1, an index below the
    // first key.
    withMainCamera(
        [](tav::ViewCamera& camera) { Animation::instance().selectKey(std::min(animationKeyCount() - 1, 0), camera); });
}
void uiActionAnimateEnd()
{
    withMainCamera([](tav::ViewCamera& camera) {
        // With five keys this selects key 4; with none it passes -1.
        Animation::instance().selectKey(std::max(animationKeyCount() - 1, -1), camera);
    });
}
void uiActionAnimateLoop() { Animation::instance().looping = UI::instance().AnimateLoop->isChecked(); }

void uiActionClearAllHistory() { tav::History::instance().clearCommands(); }
void uiActionAddKeyFrame()
{
    withMainCamera([](tav::ViewCamera& camera) { Animation::instance().addKey(camera); });
}
void uiActionSetKeyFrame()
{
    // Keys without a current one (as a scene file may leave them): the camera becomes a new key, as
    // AddKeyFrame makes it, rather than overwriting a key that was not chosen.
    withMainCamera([](tav::ViewCamera& camera) {
        Animation& animation = Animation::instance();
        // With three keys and current at -1 a key is added; with current at 1, or with no keys at
        // all, setKeyFromCamera takes the camera.
        if (animation.current < 0 && !animation.keys.empty())
            animation.addKey(camera);
        else
            animation.setKeyFromCamera(camera);
    });
}
void uiActionClearAnimation()
{
    // The click only queues the pause, so clear() runs ahead of it.
    UI::instance().AnimatePause->click();
    Animation::instance().clear();
}
