/*
 * Opens and closes the headset session and moves its images between GL and the runtime.
 * VR_STRUCT::init starts the runtime, creates the session and has setUpConnection build the swap
 * chains, the eye visuals and the mirror framebuffer; tearDown releases the session and clears the
 * flags that init tests. For an eye, bindAndClear attaches the chains' current buffers for
 * drawing, unbind takes them off and commit hands them to the runtime. Framebuffer binds made here
 * also write gDrawFramebuffer and gReadFramebuffer, so the cached names keep matching GL.
 */
#include "OpenGL/Headset/VRStruct.h"

#include "OpenGL/Visuals/GLLayer.h"
#include "OpenGL/Visuals/GLVisual.h"

namespace tav {

namespace {

// The runtime's start-up: the request-version (0x04) and focus-aware (0x40) flags, minor version 64.
constexpr uint32_t HMD_INITIALIZE_FLAGS = 0x44;
constexpr int32_t HMD_MINOR_VERSION = 64;
// The grey an eye's buffers start each frame with.
constexpr float EYE_CLEAR_GREY = 0.4f;

// A framebuffer the cache does not know bound for drawing and reading; the cache follows.
void bindRawFramebuffer(GLuint name)
{
    // GL_FRAMEBUFFER sets the draw and the read target at once, which is why both cached names
    // change together.
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    gDrawFramebuffer = gReadFramebuffer = name;
}

} // namespace

VREyeSwapChain::VREyeSwapChain(HmdRuntime& runtime, HmdSession session, HmdSize size)
    : hmdHandle(session), width(size.width), height(size.height), runtime(runtime)
{
    // createChain reads hmdHandle, width, height and runtime, so the initialiser list has to set
    // them before these calls.
    colorChain = createChain(HmdFormatRGBA8sRGB);
    depthChain = createChain(HmdFormatDepth32F);
    glGenFramebuffers(1, &framebuffer);
}

VREyeSwapChain::~VREyeSwapChain()
{
    // A chain handle of 0 means creation failed, so there is nothing to give back. The session
    // must still be open here, since the runtime takes its handle along with the chain's.
    if (colorChain)
        runtime.destroyTextureSwapChain(hmdHandle, colorChain);
    if (depthChain)
        runtime.destroyTextureSwapChain(hmdHandle, depthChain);
    FBO::deleteFramebuffer(framebuffer);
}

HmdTextureChain VREyeSwapChain::createChain(int32_t format)
{
    HmdSwapChainDesc desc;
    desc.format = format;
    desc.width = width;
    desc.height = height;
    HmdTextureChain chain = 0;
    // A chain that cannot be made is left out; the eye then draws into nothing.
    if (!runtime.createTextureSwapChainGL(hmdHandle, desc, chain))
        return 0;
    const int length = runtime.textureSwapChainLength(hmdHandle, chain);
    for (int i = 0; i < length; ++i) {
        // Filter and wrap settings belong to the texture object, so each buffer of the chain needs
        // its own; setting only the first would leave the others at GL's defaults.
        glBindTexture(GL_TEXTURE_2D, runtime.textureSwapChainBufferGL(hmdHandle, chain, i));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return chain;
}

GLuint VREyeSwapChain::currentBuffer(HmdTextureChain chain)
{
    if (!chain)
        return 0;
    // The runtime decides which buffer is current, so the index is asked for on each call and not
    // kept.
    return runtime.textureSwapChainBufferGL(hmdHandle, chain, runtime.textureSwapChainCurrentIndex(hmdHandle, chain));
}

void VREyeSwapChain::bindAndClear()
{
    const GLuint colour = currentBuffer(colorChain);
    const GLuint depth = currentBuffer(depthChain);
    bindRawFramebuffer(framebuffer);
    // Attaching acts on the bound framebuffer, so the bind comes first. A missing chain gives
    // texture 0, which clears that attachment and so also removes one left from before.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    glViewport(0, 0, width, height);
    glClearColor(EYE_CLEAR_GREY, EYE_CLEAR_GREY, EYE_CLEAR_GREY, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void VREyeSwapChain::unbind()
{
    // The eye's framebuffer stays bound afterwards, without attachments; whoever draws next has to
    // bind a target, for example with bindDefault.
    bindRawFramebuffer(framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
}

void VREyeSwapChain::commit()
{
    if (colorChain)
        runtime.commitTextureSwapChain(hmdHandle, colorChain);
    if (depthChain)
        runtime.commitTextureSwapChain(hmdHandle, depthChain);
}

// Defined here because the header only declares GLVisual, and destroying the unique_ptr members
// needs the complete type.
VR_STRUCT::~VR_STRUCT() = default;

bool VR_STRUCT::init()
{
    // If the runtime fails to start, requested stays set and the next call tries again. A failure
    // after that point goes through tearDown, which clears requested, so there is no new attempt
    // until the display is requested again.
    if (requested && !runtimeInitialized)
        runtimeInitialized = runtime->initialize(HMD_INITIALIZE_FLAGS, HMD_MINOR_VERSION);
    if (!runtimeInitialized)
        return false;
    if (requested && !connected) {
        HmdAdapterId adapter = 0;
        connected = runtime->create(hmdHandle, adapter);
        if (connected) {
            // A session already exists at this point; on a mismatch, clearing connected leads to
            // the tearDown below, which destroys it.
            if (runtime->firstAdapter() != adapter) {
                // The display runs on another graphics adapter than the program renders on.
                connected = false;
                requested = false;
            } else {
                setUpConnection();
            }
        }
        if (!connected)
            tearDown();
    }
    return connected;
}

void VR_STRUCT::setUpConnection()
{
    // The description comes first: the eye sizes derive from its fields of view and the mirror
    // size from its resolution.
    hmdDesc = runtime->hmdDesc(hmdHandle);
    for (int eye = 0; eye < 2; ++eye) {
        const HmdSize size = runtime->fovTextureSize(hmdHandle, eye, hmdDesc.defaultEyeFov[eye], 1.0f);
        eyeSwapChains[eye] = std::make_unique<VREyeSwapChain>(*runtime, hmdHandle, size);
        auto visual = std::make_unique<GLVisual>(size.width, size.height, false);
        auto shaderLayers = Shared<GLLayer>(new GLLayer(size.width, size.height));
        shaderLayers->cameraMode = 0;
        shaderLayers->nearDistance = 10.0f;
        shaderLayers->farDistance = 10000.0f;
        shaderLayers->normalsNormalized = true;
        shaderLayers->compile();
        visual->ShaderLayersFbo = shaderLayers;
        // An earlier connection's visual goes here.
        eyeVisuals[eye] = std::move(visual);
    }
    runtime->setTrackingOriginType(hmdHandle, HmdOriginFloorLevel);

    mirrorDesc = HmdMirrorDesc();
    // Half the display's resolution each way: 2160 x 1200 gives a mirror of 1080 x 600. blitMirror
    // reads its source rectangle from this description.
    mirrorDesc.width = hmdDesc.resolution.width / 2;
    mirrorDesc.height = hmdDesc.resolution.height / 2;
    mirrorTexture = 0;
    // Stays 0 if the mirror texture cannot be made; the framebuffer then has no colour image, but
    // the connection is kept.
    GLuint mirrorImage = 0;
    if (runtime->createMirrorTextureGL(hmdHandle, mirrorDesc, mirrorTexture))
        mirrorImage = runtime->mirrorTextureBufferGL(hmdHandle, mirrorTexture);
    glGenFramebuffers(1, &mirrorFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mirrorFramebuffer);
    // Only the read target was bound, so only its cached name changes; bindDefault then puts both
    // targets back on the window.
    gReadFramebuffer = mirrorFramebuffer;
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mirrorImage, 0);
    bindDefault();
}

void VR_STRUCT::shutdown()
{
    // tearDown clears this flag, so a second call does nothing.
    if (runtimeInitialized)
        tearDown();
}

void VR_STRUCT::tearDown()
{
    FBO::deleteFramebuffer(mirrorFramebuffer);
    mirrorTexture = 0;
    connected = false;
    requested = false;
    runtimeInitialized = false;
    // The chains go before the session because their destructors pass its handle to the runtime,
    // and the session goes before the runtime itself stops.
    for (std::unique_ptr<VREyeSwapChain>& chain : eyeSwapChains)
        chain.reset();
    runtime->destroy(hmdHandle);
    hmdHandle = 0;
    runtime->shutdown();
}

void VR_STRUCT::createMirrorTargets()
{
    panelTarget = Shared<FBOTexture>(new FBOTexture(FBO::dsNone, PANEL_SIZE, PANEL_SIZE, {RGBA8_LINEAR}));
}

void VR_STRUCT::blitMirror(int width, int height)
{
    // A session that just closed has no mirror left to show.
    if (!mirrorEnabled || mirrorFramebuffer == 0)
        return;
    // Both targets go to the window first, then the read target alone moves to the mirror, leaving
    // the window as the blit's destination.
    bindDefault();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mirrorFramebuffer);
    gReadFramebuffer = mirrorFramebuffer;
    // The source's y range runs from height down to 0, which flips the image: with a mirror 600
    // high, its row 599 lands at the bottom of the window.
    glBlitFramebuffer(0, mirrorDesc.height, mirrorDesc.width, 0, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    bindDefault();
}

void VR_STRUCT::bindDefault() const { bindRawFramebuffer(windowFramebuffer); }

} // namespace tav
