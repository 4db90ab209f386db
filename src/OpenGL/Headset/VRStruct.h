#pragma once

// tav::VR_STRUCT: the head-mounted display state that the viewport, its input handlers and the
// view read, the session's start and stop, the per-eye swap chains and visuals, the in-headset
// panel's target and the mirror shown in the window.
//
// The display runtime is reached through `runtime`. No display runtime exists on this platform:
// the program's runtime fails its start-up call, so no session is ever opened, `init` answers
// false every frame and the display is never active.

#include "Math/Vector.h"
#include "Memory/Shared.h"
#include "Memory/Singleton.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Headset/HmdRuntime.h"
#include "OpenGL/Headset/VRMatrices.h"
#include "OpenGL/Visuals/ViewCamera.h"

#include <array>
#include <cstdint>
#include <memory>

namespace tav {

class GLVisual;

// One eye's colour and depth swap chains with the framebuffer they are drawn through. The chains
// go back to the runtime and the framebuffer is deleted with the record.
class VREyeSwapChain {
public:
    VREyeSwapChain(HmdRuntime& runtime, HmdSession session, HmdSize size);
    ~VREyeSwapChain();
    VREyeSwapChain(const VREyeSwapChain&) = delete;
    VREyeSwapChain& operator=(const VREyeSwapChain&) = delete;

    // The chains' current buffers attached to the framebuffer, bound with the eye's viewport and
    // cleared to grey.
    void bindAndClear();
    // Both attachments taken off again.
    void unbind();
    // The rendered buffers handed over, colour then depth.
    void commit();

    HmdSession hmdHandle;
    HmdTextureChain colorChain = 0;
    HmdTextureChain depthChain = 0;
    GLuint framebuffer = 0;
    int32_t width;
    int32_t height;

private:
    // A chain of the eye's size in the format; its buffers sample linearly and clamp at the edges.
    HmdTextureChain createChain(int32_t format);
    GLuint currentBuffer(HmdTextureChain chain);

    HmdRuntime& runtime;
};

class VR_STRUCT : public Singleton<VR_STRUCT> {
    friend class Singleton<VR_STRUCT>;

public:
    // The side of the in-headset panel's image.
    static constexpr int PANEL_SIZE = 512;

    ~VR_STRUCT() override;

    // Starts what was requested; answers whether a connection exists. Once open, the connection
    // answers true until shutdown, whether or not it is still requested.
    bool init();
    // Closes the connection and stops the runtime; nothing when it never started. The eye visuals
    // stay until a later set-up replaces them.
    void shutdown();
    // Makes the in-headset panel's target.
    void createMirrorTargets();
    // The mirror image stretched over the window's framebuffer of width x height, upside down
    // (the runtime's image starts at the top); nothing while mirrorEnabled is off.
    void blitMirror(int width, int height);
    // Binds the window's framebuffer, keeping the framebuffer cache in step.
    void bindDefault() const;

    bool runtimeInitialized = false;
    bool connected = false;
    // The user asked for the display.
    bool requested = false;
    bool wasActive = false;
    // This frame renders to the display.
    bool active = false;
    bool panelShown = false;
    bool mirrorEnabled = true;
    // The panel's x and y offset and its size in the left controller's frame.
    vec3 panelPlacement = vec3(0.0f, 0.4f, 0.7f);
    // 0 while the controller points into the scene, which then picks as the mouse does.
    uint8_t controllerMode = 0;
    HmdSession hmdHandle = 0;
    HmdDesc hmdDesc;
    Shared<FBOTexture> panelTarget;
    GLuint mirrorFramebuffer = 0;
    HmdMirrorTexture mirrorTexture = 0;
    HmdMirrorDesc mirrorDesc;
    std::array<std::unique_ptr<VREyeSwapChain>, 2> eyeSwapChains; // left eye first
    std::array<std::unique_ptr<GLVisual>, 2> eyeVisuals;

    // The headset frame's tracking and controller state of this frame.
    HmdTrackingState trackingState;
    HmdInputState inputState;
    // Pose matrices of the hands, this frame's and last frame's.
    HmdMatrix4f prevLeftHand, leftHand, prevRightHand, rightHand;
    // The left controller's pose at the last frame X was held.
    HmdMatrix4f panelMatrix;
    // The runtime's frame index, one up per submitted frame.
    int64_t frameIndex = 0;
    // Places the normalised scene in tracking space.
    ViewCamera headsetCamera;

    // The window's framebuffer, which the widget keeps current.
    GLuint windowFramebuffer = 0;
    // The display runtime; the program's has none.
    std::unique_ptr<HmdRuntime> runtime = std::make_unique<AbsentHmdRuntime>();

    // The display renders this frame and its controller points into the scene.
    bool pointsIntoScene() const { return active && controllerMode == 0; }

private:
    VR_STRUCT() = default;
    // The chains, visuals, tracking origin and mirror of a connection that passed the adapter check.
    void setUpConnection();
    // shutdown's work, once the runtime is known to have started.
    void tearDown();
};

} // namespace tav
