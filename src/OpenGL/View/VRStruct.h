#pragma once

// tav::VR_STRUCT: the head-mounted display state that the viewport, its input handlers and the
// view read. No display runtime exists on this platform: its start-up call fails, so no session is
// ever opened, `init` answers false every frame and the display is never active.

#include "Memory/Shared.h"
#include "Memory/Singleton.h"
#include "OpenGL/Device/FBO.h"

namespace tav {

class VR_STRUCT : public Singleton<VR_STRUCT> {
    friend class Singleton<VR_STRUCT>;

public:
    // The side of the in-headset panel's image.
    static constexpr int PANEL_SIZE = 512;

    // Starts what was requested; answers whether a connection exists.
    bool init();
    // Closes the connection and stops the runtime; nothing when it never started.
    void shutdown();
    // Makes the in-headset panel's target.
    void createMirrorTargets();

    bool runtimeInitialized = false;
    bool connected = false;
    // The user asked for the display.
    bool requested = false;
    bool wasActive = false;
    // This frame renders to the display.
    bool active = false;
    bool panelShown = false;
    bool mirrorEnabled = true;
    // 0 while the controller points into the scene, which then picks as the mouse does.
    uint8_t controllerMode = 0;
    Shared<FBOTexture> panelTarget;

    // The display renders this frame and its controller points into the scene.
    bool pointsIntoScene() const { return active && controllerMode == 0; }

private:
    VR_STRUCT() = default;
};

} // namespace tav
