/*
 * Starts and stops the display state. Because startRuntime returns false, init never sets
 * runtimeInitialized itself and tries again on each call while requested is set; shutdown resets
 * the flags only if runtimeInitialized is set.
 */
#include "OpenGL/View/VRStruct.h"

namespace tav {

namespace {

// The runtime's start-up call; the runtime is absent here.
bool startRuntime() { return false; }

} // namespace

bool VR_STRUCT::init()
{
    if (requested && !runtimeInitialized)
        runtimeInitialized = startRuntime();
    if (!runtimeInitialized)
        return false;
    return connected;
}

void VR_STRUCT::shutdown()
{
    if (!runtimeInitialized)
        return;
    connected = false;
    requested = false;
    runtimeInitialized = false;
}

void VR_STRUCT::createMirrorTargets()
{
    panelTarget = Shared<FBOTexture>(new FBOTexture(FBO::dsNone, PANEL_SIZE, PANEL_SIZE, {RGBA8_LINEAR}));
}

} // namespace tav
