/*
 * Lets the display code run against scripted answers and real GL textures, with no headset
 * present. A test creates an InstalledFakeRuntime, which hands a new fake to the shared VR_STRUCT
 * and keeps a plain pointer to it. Through that pointer the test sets the answers, lets the
 * display code call the HmdRuntime interface, and then reads what was recorded. The display state
 * owns the fake, so the pointer is good only while the installer lives. A GL context must be
 * current whenever textures are made or deleted, which includes the end of the test.
 */
#pragma once

// A display runtime for the tests: it records every call by name, answers from its public fields
// and backs the swap chains and the mirror with real textures of the test's context. Chain
// textures start with GL's default sampling (mipmapped minification, repeat), so a chain whose
// buffers were not set up shows it.

#include "OpenGL/Headset/HmdRuntime.h"
#include "OpenGL/Headset/VRStruct.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tav::test {

class FakeHmdRuntime : public HmdRuntime {
public:
    static constexpr int CHAIN_LENGTH = 3;

    // One swap chain as the fake keeps it. The entry stays in the map after the chain is
    // destroyed, with its textures emptied, so a test can still read the description and the
    // commit count.
    struct Chain {
        HmdSwapChainDesc desc;
        std::vector<GLuint> textures;
        // Index of the texture to draw into next; each commit moves it on.
        int current = 0;
        int commits = 0;
    };

    // Chains that were already destroyed have an empty texture list, so nothing is deleted twice.
    ~FakeHmdRuntime() override
    {
        for (auto& entry : chains)
            deleteTextures(entry.second);
        deleteMirror();
    }

    // Answers.
    bool initializeResult = true;
    bool createResult = true;
    // Equal to programAdapter by default; a test gives the two different values to act out a
    // headset on another adapter.
    HmdAdapterId sessionAdapter = 7;
    HmdAdapterId programAdapter = 7;
    HmdDesc desc = defaultDesc();
    HmdSize eyeTextureSize[2] = {{40, 32}, {40, 32}};
    HmdSessionStatus status = {false, false, true};
    // The eyes sit 0.064 apart along x, with eye 0 on the negative side.
    HmdPose eyeOffsets[2] = {eyeAt(-0.032f), eyeAt(0.032f)};
    HmdTrackingState tracking;
    HmdInputState input;
    bool submitResult = true;

    // What was done.
    std::vector<std::string> calls;
    std::map<HmdTextureChain, Chain> chains;
    std::vector<HmdTextureChain> destroyedChains;
    std::vector<HmdTextureChain> committedChains;
    // Zero means that there is no mirror texture.
    GLuint mirrorImage = 0;
    HmdMirrorDesc mirrorDesc;
    std::vector<HmdEyeFovDepthLayer> submitted;
    std::vector<int64_t> submittedFrames;
    // Called at each submit, before answering; the eye images are in the chains then.
    std::function<void(const HmdEyeFovDepthLayer&)> onSubmit;

    int count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }
    // Throws for a handle that was never given out, so a wrong handle ends the test instead of
    // creating an empty chain.
    Chain& chain(HmdTextureChain handle) { return chains.at(handle); }

    bool initialize(uint32_t, int32_t) override
    {
        calls.push_back("initialize");
        return initializeResult;
    }
    bool create(HmdSession& session, HmdAdapterId& adapter) override
    {
        calls.push_back("create");
        // A refused creation is still recorded, but leaves session and adapter as the caller had
        // them.
        if (!createResult)
            return false;
        session = 99;
        adapter = sessionAdapter;
        return true;
    }
    HmdAdapterId firstAdapter() override
    {
        calls.push_back("firstAdapter");
        return programAdapter;
    }
    void destroy(HmdSession) override
    {
        calls.push_back("destroy");
        // Only the mirror goes with the session. Chains keep their textures until they are
        // destroyed one by one or the fake itself is.
        deleteMirror();
    }
    void shutdown() override { calls.push_back("shutdown"); }
    HmdDesc hmdDesc(HmdSession) override
    {
        calls.push_back("hmdDesc");
        return desc;
    }
    HmdSize fovTextureSize(HmdSession, int eye, const HmdFov&, float) override
    {
        calls.push_back("fovTextureSize");
        return eyeTextureSize[eye];
    }
    void setTrackingOriginType(HmdSession, HmdTrackingOrigin origin) override
    {
        calls.push_back(origin == HmdOriginFloorLevel ? "floorOrigin" : "eyeOrigin");
    }
    bool createTextureSwapChainGL(HmdSession, const HmdSwapChainDesc& chainDesc, HmdTextureChain& handle) override
    {
        calls.push_back("createTextureSwapChainGL");
        // Handles count up from 1 and are not reused, so 0 never names a chain and a destroyed
        // handle cannot come to mean a newer one.
        handle = nextChain++;
        Chain& made = chains[handle];
        made.desc = chainDesc;
        // Any format other than the 32-bit float depth one gets RGBA8 storage.
        const bool depth = chainDesc.format == HmdFormatDepth32F;
        for (int i = 0; i < CHAIN_LENGTH; ++i) {
            GLuint name = 0;
            glGenTextures(1, &name);
            glBindTexture(GL_TEXTURE_2D, name);
            // The null pointer allocates storage with undefined contents, so a test must not
            // expect black before something is drawn.
            glTexImage2D(GL_TEXTURE_2D, 0, depth ? GL_DEPTH_COMPONENT32F : GL_RGBA8, chainDesc.width, chainDesc.height,
                         0, depth ? GL_DEPTH_COMPONENT : GL_RGBA, depth ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
            made.textures.push_back(name);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        return true;
    }
    int textureSwapChainLength(HmdSession, HmdTextureChain handle) override
    {
        return int(chain(handle).textures.size());
    }
    GLuint textureSwapChainBufferGL(HmdSession, HmdTextureChain handle, int index) override
    {
        // at() throws for an index past the end; a negative one turns into a huge size_t and
        // throws as well.
        return chain(handle).textures.at(size_t(index));
    }
    int textureSwapChainCurrentIndex(HmdSession, HmdTextureChain handle) override { return chain(handle).current; }
    void commitTextureSwapChain(HmdSession, HmdTextureChain handle) override
    {
        Chain& committed = chain(handle);
        ++committed.commits;
        // Wraps after the last texture: with three of them the index runs 0, 1, 2 and back to 0.
        committed.current = (committed.current + 1) % CHAIN_LENGTH;
        committedChains.push_back(handle);
    }
    void destroyTextureSwapChain(HmdSession, HmdTextureChain handle) override
    {
        // The handle is noted on every call, so destroying a chain twice shows as two entries,
        // although the textures are deleted once.
        destroyedChains.push_back(handle);
        deleteTextures(chain(handle));
    }
    bool createMirrorTextureGL(HmdSession, const HmdMirrorDesc& mirror, HmdMirrorTexture& handle) override
    {
        calls.push_back("createMirrorTextureGL");
        mirrorDesc = mirror;
        glGenTextures(1, &mirrorImage);
        glBindTexture(GL_TEXTURE_2D, mirrorImage);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, mirror.width, mirror.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        handle = 5;
        return true;
    }
    GLuint mirrorTextureBufferGL(HmdSession, HmdMirrorTexture) override { return mirrorImage; }
    HmdSessionStatus sessionStatus(HmdSession) override
    {
        calls.push_back("sessionStatus");
        return status;
    }
    void recenterTrackingOrigin(HmdSession) override { calls.push_back("recenter"); }
    HmdPose eyeOffset(HmdSession, int eye, const HmdFov&) override { return eyeOffsets[eye]; }
    double predictedDisplayTime(HmdSession, int64_t) override { return 1.0; }
    HmdTrackingState trackingState(HmdSession, double, bool) override { return tracking; }
    double timeInSeconds() override { return 0.5; }
    HmdInputState inputState(HmdSession, int32_t) override { return input; }
    bool submitFrame(HmdSession, int64_t frameIndex, const HmdEyeFovDepthLayer& layer) override
    {
        calls.push_back("submitFrame");
        // The callback runs before the layer is stored, so submitted does not hold it yet, while
        // calls already does.
        if (onSubmit)
            onSubmit(layer);
        // The two lists grow together: submittedFrames[i] is the frame index of submitted[i]. A
        // submit that answers false is recorded too.
        submitted.push_back(layer);
        submittedFrames.push_back(frameIndex);
        return submitResult;
    }

    static HmdPose eyeAt(float x)
    {
        HmdPose pose;
        pose.position = vec3(x, 0.0f, 0.0f);
        return pose;
    }

private:
    static HmdDesc defaultDesc()
    {
        HmdDesc d;
        d.resolution = {2880, 1600};
        return d;
    }
    static void deleteTextures(Chain& c)
    {
        if (!c.textures.empty())
            glDeleteTextures(GLsizei(c.textures.size()), c.textures.data());
        // Emptying the list is what makes a second call harmless.
        c.textures.clear();
    }
    void deleteMirror()
    {
        if (mirrorImage)
            glDeleteTextures(1, &mirrorImage);
        mirrorImage = 0;
    }

    HmdTextureChain nextChain = 1;
};

// Installs a fake runtime into the display state for the test's life, and puts back the absent
// runtime and a closed display afterwards.
class InstalledFakeRuntime {
public:
    InstalledFakeRuntime()
    {
        auto made = std::make_unique<FakeHmdRuntime>();
        // The plain pointer is taken before the move, which leaves made empty.
        fake = made.get();
        VR_STRUCT::instance().runtime = std::move(made);
    }
    ~InstalledFakeRuntime()
    {
        VR_STRUCT& display = VR_STRUCT::instance();
        // The shutdown comes first, while the fake is still the runtime and can record the calls
        // made to it.
        display.shutdown();
        display.eyeVisuals[0].reset();
        display.eyeVisuals[1].reset();
        // Replacing the runtime destroys the fake together with its remaining textures; its
        // pointer is dead from here on.
        display.runtime = std::make_unique<AbsentHmdRuntime>();
        // The display state outlives the test, so these fields are set back by hand to keep one
        // test's values out of the next.
        display.requested = false;
        display.active = false;
        display.wasActive = false;
        display.panelShown = false;
        display.mirrorEnabled = true;
        display.windowFramebuffer = 0;
        display.frameIndex = 0;
        display.headsetCamera = ViewCamera();
        display.leftHand = display.rightHand = display.prevLeftHand = display.prevRightHand = HmdMatrix4f();
    }
    // A copy would run the same clean-up a second time and hold a pointer to a fake that is
    // already gone.
    InstalledFakeRuntime(const InstalledFakeRuntime&) = delete;
    InstalledFakeRuntime& operator=(const InstalledFakeRuntime&) = delete;

    FakeHmdRuntime* operator->() const { return fake; }
    FakeHmdRuntime& operator*() const { return *fake; }

private:
    FakeHmdRuntime* fake = nullptr;
};

} // namespace tav::test
