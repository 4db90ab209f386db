#pragma once

// tav::HmdRuntime: the head-mounted display runtime as the display layer and the headset frame use
// it, in records of our own. Handles are opaque numbers, 0 for none; swap chains and the mirror
// hand out OpenGL texture names. Every call runs on the GUI thread with the context current.
//
// The program's runtime is AbsentHmdRuntime: no display runtime exists on this platform, so its
// start-up call fails and nothing else is ever called.

#include "Math/Vector.h"
#include "OpenGL/Device/GL.h"

#include <cstdint>

namespace tav {

using HmdSession = uint64_t;
using HmdTextureChain = uint64_t;
using HmdMirrorTexture = uint64_t;
// The graphics adapter a session runs on.
using HmdAdapterId = uint64_t;

// An orientation quaternion (x, y, z, w) and a position in metres of tracking space.
struct HmdPose {
    vec4 orientation = vec4(0.0f, 0.0f, 0.0f, 1.0f);
    vec3 position;
};

// A field of view as the tangents of its four half angles.
struct HmdFov {
    float upTan = 1.0f, downTan = 1.0f, leftTan = 1.0f, rightTan = 1.0f;
};

struct HmdSize {
    int width = 0, height = 0;
};

struct HmdDesc {
    HmdFov defaultEyeFov[2];
    HmdSize resolution;
};

enum HmdTextureFormat : int32_t { HmdFormatRGBA8sRGB = 5, HmdFormatDepth32F = 13 };
enum HmdTrackingOrigin : int32_t { HmdOriginEyeLevel = 0, HmdOriginFloorLevel = 1 };

struct HmdSwapChainDesc {
    int32_t type = 0; // a 2D texture
    int32_t format = HmdFormatRGBA8sRGB;
    int32_t arraySize = 1;
    int width = 0, height = 0;
    int32_t mipLevels = 1;
    int32_t sampleCount = 1;
    bool staticImage = false;
    uint32_t miscFlags = 0, bindFlags = 0;
};

struct HmdMirrorDesc {
    int32_t format = HmdFormatRGBA8sRGB;
    int width = 0, height = 0;
    uint32_t miscFlags = 0, mirrorOptions = 0;
};

struct HmdSessionStatus {
    bool shouldQuit = false;
    bool shouldRecenter = false;
    bool hmdMounted = false;
};

struct HmdTrackingState {
    HmdPose head;
    HmdPose hands[2]; // left, right
};

// The Touch controllers: buttons (HMD_BUTTON_X is X), per hand (left first) the index trigger and
// the grip, 0..1, and the thumbsticks, -1..1.
struct HmdInputState {
    uint32_t buttons = 0;
    float indexTrigger[2] = {0.0f, 0.0f};
    float handTrigger[2] = {0.0f, 0.0f};
    vec2 thumbstick[2];
};
constexpr uint32_t HMD_BUTTON_X = 0x100;
constexpr int32_t HMD_CONTROLLER_TOUCH = 3;

// The terms of the projection that the runtime's reprojection needs.
struct HmdTimewarpProjection {
    float projection22 = 0.0f, projection23 = 0.0f, projection32 = 0.0f;
};

// One submitted layer of both eyes' colour and depth.
struct HmdEyeFovDepthLayer {
    int32_t type = 2;   // eye field of view with depth
    uint32_t flags = 2; // the textures' origin at the bottom left
    HmdTextureChain colorChain[2] = {0, 0};
    HmdTextureChain depthChain[2] = {0, 0};
    HmdSize viewport[2];
    HmdFov fov[2];
    HmdPose renderPose[2];
    double sensorSampleTime = 0.0;
    HmdTimewarpProjection timewarp;
};

class HmdRuntime {
public:
    virtual ~HmdRuntime() = default;

    // Session start and stop.
    virtual bool initialize(uint32_t flags, int32_t minorVersion) = 0;
    virtual bool create(HmdSession& session, HmdAdapterId& adapter) = 0;
    // The adapter the program renders on (the first of the system), 0 when it cannot be asked.
    virtual HmdAdapterId firstAdapter() = 0;
    virtual void destroy(HmdSession session) = 0;
    virtual void shutdown() = 0;

    virtual HmdDesc hmdDesc(HmdSession session) = 0;
    virtual HmdSize fovTextureSize(HmdSession session, int eye, const HmdFov& fov, float pixelsPerDisplayPixel) = 0;
    virtual void setTrackingOriginType(HmdSession session, HmdTrackingOrigin origin) = 0;

    // Swap chains of textures the runtime owns.
    virtual bool createTextureSwapChainGL(HmdSession session, const HmdSwapChainDesc& desc, HmdTextureChain& chain) = 0;
    virtual int textureSwapChainLength(HmdSession session, HmdTextureChain chain) = 0;
    virtual GLuint textureSwapChainBufferGL(HmdSession session, HmdTextureChain chain, int index) = 0;
    virtual int textureSwapChainCurrentIndex(HmdSession session, HmdTextureChain chain) = 0;
    virtual void commitTextureSwapChain(HmdSession session, HmdTextureChain chain) = 0;
    virtual void destroyTextureSwapChain(HmdSession session, HmdTextureChain chain) = 0;

    virtual bool createMirrorTextureGL(HmdSession session, const HmdMirrorDesc& desc, HmdMirrorTexture& mirror) = 0;
    virtual GLuint mirrorTextureBufferGL(HmdSession session, HmdMirrorTexture mirror) = 0;

    // Per frame.
    virtual HmdSessionStatus sessionStatus(HmdSession session) = 0;
    virtual void recenterTrackingOrigin(HmdSession session) = 0;
    // The pose of the eye relative to the head for the field of view.
    virtual HmdPose eyeOffset(HmdSession session, int eye, const HmdFov& fov) = 0;
    virtual double predictedDisplayTime(HmdSession session, int64_t frameIndex) = 0;
    virtual HmdTrackingState trackingState(HmdSession session, double time, bool latencyMarker) = 0;
    virtual double timeInSeconds() = 0;
    virtual HmdInputState inputState(HmdSession session, int32_t controllerType) = 0;
    virtual bool submitFrame(HmdSession session, int64_t frameIndex, const HmdEyeFovDepthLayer& layer) = 0;
};

// The runtime of this platform: there is none. Only initialize is ever reached, and it fails.
class AbsentHmdRuntime : public HmdRuntime {
public:
    bool initialize(uint32_t, int32_t) override { return false; }
    bool create(HmdSession&, HmdAdapterId&) override { return false; }
    HmdAdapterId firstAdapter() override { return 0; }
    void destroy(HmdSession) override {}
    void shutdown() override {}
    HmdDesc hmdDesc(HmdSession) override { return {}; }
    HmdSize fovTextureSize(HmdSession, int, const HmdFov&, float) override { return {}; }
    void setTrackingOriginType(HmdSession, HmdTrackingOrigin) override {}
    bool createTextureSwapChainGL(HmdSession, const HmdSwapChainDesc&, HmdTextureChain&) override { return false; }
    int textureSwapChainLength(HmdSession, HmdTextureChain) override { return 0; }
    GLuint textureSwapChainBufferGL(HmdSession, HmdTextureChain, int) override { return 0; }
    int textureSwapChainCurrentIndex(HmdSession, HmdTextureChain) override { return 0; }
    void commitTextureSwapChain(HmdSession, HmdTextureChain) override {}
    void destroyTextureSwapChain(HmdSession, HmdTextureChain) override {}
    bool createMirrorTextureGL(HmdSession, const HmdMirrorDesc&, HmdMirrorTexture&) override { return false; }
    GLuint mirrorTextureBufferGL(HmdSession, HmdMirrorTexture) override { return 0; }
    HmdSessionStatus sessionStatus(HmdSession) override { return {}; }
    void recenterTrackingOrigin(HmdSession) override {}
    HmdPose eyeOffset(HmdSession, int, const HmdFov&) override { return {}; }
    double predictedDisplayTime(HmdSession, int64_t) override { return 0.0; }
    HmdTrackingState trackingState(HmdSession, double, bool) override { return {}; }
    double timeInSeconds() override { return 0.0; }
    HmdInputState inputState(HmdSession, int32_t) override { return {}; }
    bool submitFrame(HmdSession, int64_t, const HmdEyeFovDepthLayer&) override { return false; }
};

} // namespace tav
