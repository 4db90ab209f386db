// The display layer on the real context with a fake runtime: the session's states from request to
// teardown, the eye swap chains and their framebuffer, and the mirror blit into the window; the
// program's own runtime, which is absent.

#include "OpenGL/Headset/VRStruct.h"

#include "OpenGL/Device/FBO.h"
#include "OpenGL/Headset/FakeHmdRuntime.h"
#include "OpenGL/Visuals/GLLayer.h"
#include "OpenGL/Visuals/GLVisual.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {
namespace {

// Drives the display object through its whole session on a live GL context, with a fake runtime
// that logs each call by name. Most tests follow one path: install the fake, raise the request,
// call init, then compare the display's flags and GL objects with the fake's log. Small helpers
// read attachments, parameters and pixels back from GL, so the checks do not rest on the display's
// own fields alone. The blit tests build on the same fixture, adding an offscreen window and a
// mirror image of known colours. All tests share one display, so what one leaves set can reach the
// next.
class VRStructTest : public GLTest {
protected:
    VR_STRUCT& display = VR_STRUCT::instance();
};

// Goes through the GL_TEXTURE_2D binding and leaves 0 bound there, so a caller must not count on
// its own texture staying bound.
GLint textureParameter(GLuint texture, GLenum parameter)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

// Gives 0 when nothing is attached, which the unbind checks rely on; the starting -1 is no valid
// answer and so exposes a query that wrote nothing.
GLint attachedTexture(GLuint framebuffer, GLenum attachment)
{
    GLint name = -1;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    // The raw bind above bypasses the program's record of the draw framebuffer, so GL is set back
    // to what the record says. GL_FRAMEBUFFER sets the draw and read bindings together.
    glBindFramebuffer(GL_FRAMEBUFFER, gDrawFramebuffer);
    return name;
}

// The RGBA bytes of a colour texture, rows from the bottom.
std::vector<uint8_t> textureBytes(GLuint texture, int width, int height)
{
    // The factors are widened before they are multiplied. Four bytes a pixel also keep every row a
    // multiple of GL's default pack alignment of 4, so rows follow each other without padding.
    std::vector<uint8_t> bytes(size_t(width) * size_t(height) * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return bytes;
}

TEST_F(VRStructTest, WithoutARequestInitCallsNothing)
{
    InstalledFakeRuntime fake;
    EXPECT_FALSE(display.init());
    EXPECT_TRUE(fake->calls.empty());
}

// A runtime that does not start is tried again each frame while the request stands.
TEST_F(VRStructTest, AFailingStartIsRetriedEveryFrameWhileRequested)
{
    InstalledFakeRuntime fake;
    fake->initializeResult = false;
    display.requested = true;
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(display.init());
    // The whole log is compared: three starts and nothing else, so a start that failed is neither
    // shut down nor followed by an attempt to connect.
    EXPECT_EQ(fake->calls, std::vector<std::string>(3, "initialize"));
    EXPECT_TRUE(display.requested);
    EXPECT_FALSE(display.runtimeInitialized);
}

// A connection that does not open, or opens on another graphics adapter, ends the request and
// stops the runtime again; the next frames call nothing.
TEST_F(VRStructTest, AFailedOrForeignConnectionTearsDownAndDropsTheRequest)
{
    struct Case {
        const char* name;
        bool createResult;
        HmdAdapterId programAdapter;
    };
    // In the second case the connection itself opens, so the adapter mismatch alone has to end it.
    for (const Case& c : {Case{"create fails", false, 7}, Case{"other adapter", true, 8}}) {
        // Made anew for each case, so the counts below start from zero.
        InstalledFakeRuntime fake;
        fake->createResult = c.createResult;
        fake->programAdapter = c.programAdapter;
        display.requested = true;
        EXPECT_FALSE(display.init()) << c.name;
        EXPECT_FALSE(display.requested) << c.name;
        EXPECT_FALSE(display.connected) << c.name;
        EXPECT_FALSE(display.runtimeInitialized) << c.name;
        // Expected once in both cases: even a connection that failed to open goes through the same
        // teardown as one that opened.
        EXPECT_EQ(fake->count("destroy"), 1) << c.name;
        EXPECT_EQ(fake->count("shutdown"), 1) << c.name;
        // The adapter has to be compared before any swap chain is made.
        EXPECT_EQ(fake->count("createTextureSwapChainGL"), 0) << c.name;
        EXPECT_FALSE(display.eyeSwapChains[0] || display.eyeSwapChains[1]) << c.name;
        EXPECT_EQ(display.mirrorFramebuffer, 0u) << c.name;
        const size_t callsAfterFailure = fake->calls.size();
        // The failure has dropped the request, so this call must return before it reaches the
        // runtime.
        EXPECT_FALSE(display.init()) << c.name;
        EXPECT_EQ(fake->calls.size(), callsAfterFailure) << c.name;
    }
}

TEST_F(VRStructTest, AnOpenedConnectionSetsUpBothEyesAndTheMirror)
{
    InstalledFakeRuntime fake;
    // The two eyes differ in both dimensions, so sizes taken from the wrong eye or with width and
    // height swapped would show.
    fake->eyeTextureSize[0] = {40, 32};
    fake->eyeTextureSize[1] = {36, 30};
    display.requested = true;
    ASSERT_TRUE(display.init());
    EXPECT_TRUE(display.connected);
    EXPECT_EQ(fake->count("floorOrigin"), 1);
    for (int eye = 0; eye < 2; ++eye) {
        const HmdSize size = fake->eyeTextureSize[eye];
        ASSERT_TRUE(display.eyeSwapChains[eye]) << eye;
        const VREyeSwapChain& chain = *display.eyeSwapChains[eye];
        EXPECT_EQ(chain.width, size.width) << eye;
        EXPECT_EQ(chain.height, size.height) << eye;
        EXPECT_EQ(fake->chain(chain.colorChain).desc.format, HmdFormatRGBA8sRGB) << eye;
        EXPECT_EQ(fake->chain(chain.depthChain).desc.format, HmdFormatDepth32F) << eye;
        EXPECT_EQ(fake->chain(chain.colorChain).desc.width, size.width) << eye;
        EXPECT_NE(chain.framebuffer, 0u) << eye;
        ASSERT_TRUE(display.eyeVisuals[eye]) << eye;
        const GLVisual& visual = *display.eyeVisuals[eye];
        EXPECT_EQ(visual.Width, size.width) << eye;
        EXPECT_EQ(visual.Height, size.height) << eye;
        ASSERT_TRUE(visual.ShaderLayersFbo) << eye;
        EXPECT_EQ(visual.ShaderLayersFbo->Width, size.width) << eye;
        EXPECT_TRUE(visual.ShaderLayersFbo->Compiled) << eye;
        // The shader layers need a depth texture of their own; sharing the one of the visual's
        // layers would fail here.
        EXPECT_NE(visual.ShaderLayersFbo->depthTexture().object, visual.Layers->depthTexture().object) << eye;
    }
    // The mirror has a fixed size of its own, independent of the eye sizes set above.
    EXPECT_EQ(fake->mirrorDesc.width, 1440);
    EXPECT_EQ(fake->mirrorDesc.height, 800);
    EXPECT_EQ(attachedTexture(display.mirrorFramebuffer, GL_COLOR_ATTACHMENT0), GLint(fake->mirrorImage));

    // An open connection holds without the request and without calling the runtime again.
    display.requested = false;
    const size_t callsWhenOpen = fake->calls.size();
    EXPECT_TRUE(display.init());
    EXPECT_EQ(fake->calls.size(), callsWhenOpen);
}

TEST_F(VRStructTest, ShutdownTearsDownOnceAndKeepsTheEyeVisuals)
{
    InstalledFakeRuntime fake;
    display.requested = true;
    ASSERT_TRUE(display.init());
    // The names are copied while the session is open, because shutdown deletes the framebuffers
    // and zeroes the mirror's field.
    const GLuint eyeFramebuffer = display.eyeSwapChains[0]->framebuffer;
    const GLuint mirrorFramebuffer = display.mirrorFramebuffer;
    display.shutdown();
    display.shutdown();
    EXPECT_EQ(fake->count("destroy"), 1);
    EXPECT_EQ(fake->count("shutdown"), 1);
    // Two eyes with a colour and a depth chain each; the second shutdown must not destroy any of
    // them again.
    EXPECT_EQ(fake->destroyedChains.size(), 4u);
    EXPECT_FALSE(glIsFramebuffer(eyeFramebuffer));
    EXPECT_FALSE(glIsFramebuffer(mirrorFramebuffer));
    EXPECT_EQ(display.mirrorFramebuffer, 0u);
    EXPECT_FALSE(display.connected || display.requested || display.runtimeInitialized);
    EXPECT_FALSE(display.init());
    EXPECT_TRUE(display.eyeVisuals[0] && display.eyeVisuals[1]);
}

// Each connection makes new eye visuals; those of the connection before are released with their
// GL objects.
TEST_F(VRStructTest, ALaterConnectionReleasesTheEarlierEyeVisuals)
{
    InstalledFakeRuntime fake;
    display.requested = true;
    ASSERT_TRUE(display.init());
    const GLuint earlierLayerTexture = display.eyeVisuals[1]->ShaderLayersFbo->depthTexture()->ID;
    const GLuint earlierLayerFramebuffer = display.eyeVisuals[1]->ShaderLayersFbo->ID;
    // Shows that the name is live now, without which the false result after the second connection
    // would prove nothing.
    ASSERT_TRUE(glIsTexture(earlierLayerTexture));
    display.shutdown();
    display.requested = true;
    ASSERT_TRUE(display.init());
    // GL may hand a freed name out again, and glIsTexture tells only whether a name is in use, so
    // one reused by a new object would read as live here.
    EXPECT_FALSE(glIsTexture(earlierLayerTexture));
    EXPECT_FALSE(glIsFramebuffer(earlierLayerFramebuffer));
}

// The program's runtime is absent: a request never opens anything.
TEST_F(VRStructTest, TheAbsentRuntimeNeverConnects)
{
    // Checked first, since a fake still installed from an earlier test would make the rest
    // meaningless.
    ASSERT_NE(dynamic_cast<AbsentHmdRuntime*>(display.runtime.get()), nullptr);
    display.requested = true;
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(display.init());
    EXPECT_FALSE(display.runtimeInitialized || display.connected);
    EXPECT_EQ(display.mirrorFramebuffer, 0u);
    EXPECT_FALSE(display.eyeSwapChains[0] || display.eyeVisuals[0]);
    display.shutdown();
    EXPECT_TRUE(display.requested); // a shutdown of a runtime that never started changes nothing
    // The shutdown above left the request standing, and on the shared display it would carry over
    // into later tests.
    display.requested = false;
}

TEST_F(VRStructTest, ChainBuffersSampleLinearlyAndClampAtTheEdges)
{
    InstalledFakeRuntime fake;
    display.requested = true;
    ASSERT_TRUE(display.init());
    // Covers all buffers of each chain, not just the current one, because drawing moves on to
    // another buffer after a commit.
    for (const auto& entry : fake->chains)
        for (GLuint texture : entry.second.textures) {
            EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
            EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
            EXPECT_EQ(textureParameter(texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
            EXPECT_EQ(textureParameter(texture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
        }
    EXPECT_EQ(fake->chains.size(), 4u);
}

// bindAndClear draws into the chains' current buffers, cleared to grey; unbind takes them off;
// commit hands over colour, then depth, and the next frame draws into the next buffers.
TEST_F(VRStructTest, AnEyeDrawsIntoTheCurrentBuffersOfItsChains)
{
    InstalledFakeRuntime fake;
    display.requested = true;
    ASSERT_TRUE(display.init());
    VREyeSwapChain& eye = *display.eyeSwapChains[0];
    for (int frame = 0; frame < 2; ++frame) {
        const FakeHmdRuntime::Chain& colour = fake->chain(eye.colorChain);
        const FakeHmdRuntime::Chain& depth = fake->chain(eye.depthChain);
        // Looked up before drawing and again each frame, since the commit at the end of the loop
        // moves the chain's current index.
        const GLuint colourBuffer = colour.textures[size_t(colour.current)];
        const GLuint depthBuffer = depth.textures[size_t(depth.current)];
        eye.bindAndClear();
        EXPECT_EQ(gDrawFramebuffer, eye.framebuffer);
        EXPECT_EQ(attachedTexture(eye.framebuffer, GL_COLOR_ATTACHMENT0), GLint(colourBuffer)) << frame;
        EXPECT_EQ(attachedTexture(eye.framebuffer, GL_DEPTH_ATTACHMENT), GLint(depthBuffer)) << frame;
        eye.unbind();
        EXPECT_EQ(attachedTexture(eye.framebuffer, GL_COLOR_ATTACHMENT0), 0) << frame;
        EXPECT_EQ(attachedTexture(eye.framebuffer, GL_DEPTH_ATTACHMENT), 0) << frame;
        const std::vector<uint8_t> bytes = textureBytes(colourBuffer, eye.width, eye.height);
        // Byte offset of the centre pixel: for an eye of 40 by 32 it is 4 * (16 * 40 + 20) = 2640.
        const size_t middle = 4 * (size_t(eye.height / 2) * size_t(eye.width) + size_t(eye.width / 2));
        // 0.4 * 255 = 102, so the clear value is stored as it is although the chain's format is
        // sRGB; encoding it would give about 170.
        EXPECT_NEAR(bytes[middle], 102, 1) << frame; // 0.4 grey
        EXPECT_EQ(bytes[middle], bytes[middle + 2]) << frame;
        EXPECT_EQ(bytes[middle + 3], 255) << frame;
        // Emptied so that the comparison sees this frame's commit alone.
        fake->committedChains.clear();
        eye.commit();
        EXPECT_EQ(fake->committedChains, (std::vector<HmdTextureChain>{eye.colorChain, eye.depthChain})) << frame;
    }
    FBO::unbind(2);
}

// An offscreen texture stands in for the window, so the blitted pixels can be read back. Its size
// differs from the mirror's 1440 by 800, so the blit has to scale as well as flip.
class MirrorBlitTest : public VRStructTest {
protected:
    static constexpr int WINDOW_WIDTH = 1280, WINDOW_HEIGHT = 720;

    void SetUp() override
    {
        VRStructTest::SetUp();
        window = std::make_unique<FBOTexture>(FBO::dsNone, WINDOW_WIDTH, WINDOW_HEIGHT,
                                              std::initializer_list<ColourTargetFormat>{RGBA8_LINEAR});
        ASSERT_TRUE(window->enableDraw());
        // Clearing alpha to 0 marks untouched pixels: the mirror's texels all have alpha 255, so a
        // blit would be visible in that channel.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        FBO::unbind(2);
        display.windowFramebuffer = window->ID;
        display.requested = true;
        // Has to come before the fill below, because the mirror's size and texture are known only
        // once the connection is open.
        ASSERT_TRUE(display.init());
        // The runtime's mirror holds red in its first rows and blue in the rest.
        const int w = fake->mirrorDesc.width, h = fake->mirrorDesc.height;
        std::vector<uint8_t> texels(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* t = &texels[4 * (size_t(y) * size_t(w) + size_t(x))];
                // With 800 rows, rows 0 to 399 are red and 400 to 799 blue.
                const bool firstHalf = y < h / 2;
                t[0] = firstHalf ? 255 : 0;
                t[2] = firstHalf ? 0 : 255;
                t[3] = 255;
            }
        glBindTexture(GL_TEXTURE_2D, fake->mirrorImage);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    void TearDown() override { window.reset(); }

    // A member rather than a local, so it is in place before SetUp calls init and lasts through
    // the test body.
    InstalledFakeRuntime fake;
    std::unique_ptr<FBOTexture> window;
};

TEST_F(MirrorBlitTest, TheMirrorFillsTheWindowUpsideDown)
{
    display.blitMirror(WINDOW_WIDTH, WINDOW_HEIGHT);
    EXPECT_EQ(gDrawFramebuffer, window->ID);
    EXPECT_EQ(gReadFramebuffer, window->ID);
    const std::vector<uint8_t> bytes = textureBytes(window->firstTexture()->ID, WINDOW_WIDTH, WINDOW_HEIGHT);
    const auto at = [&bytes](int x, int y) { return &bytes[4 * (size_t(y) * WINDOW_WIDTH + size_t(x))]; };
    // Both edge columns and the middle one are sampled, so an image that does not span the full
    // width is caught.
    for (int x : {0, WINDOW_WIDTH / 2, WINDOW_WIDTH - 1}) {
        EXPECT_EQ(at(x, 10)[2], 255) << x; // the mirror's last rows at the window's bottom
        EXPECT_EQ(at(x, 10)[0], 0) << x;
        // Window row 710 lies 9.5 rows below the top at its centre, which flipped and scaled by
        // 800 / 720 falls in mirror row 10, a red one; window row 10 likewise falls in row 788, a
        // blue one.
        EXPECT_EQ(at(x, WINDOW_HEIGHT - 10)[0], 255) << x;
        EXPECT_EQ(at(x, WINDOW_HEIGHT - 10)[2], 0) << x;
    }
    FBO::unbind(2);
}

TEST_F(MirrorBlitTest, AMirrorSwitchedOffChangesNoBinding)
{
    FBO::unbind(2);
    display.mirrorEnabled = false;
    display.blitMirror(WINDOW_WIDTH, WINDOW_HEIGHT);
    // GL's real bindings are read as well as the program's record below, since a raw bind would
    // change only the former.
    GLint draw = -1, read = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    EXPECT_EQ(draw, 0);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(gDrawFramebuffer, 0u);
    EXPECT_EQ(gReadFramebuffer, 0u);
    const std::vector<uint8_t> bytes = textureBytes(window->firstTexture()->ID, WINDOW_WIDTH, WINDOW_HEIGHT);
    // Alpha of pixel (10, 10), still 0 from the set-up's clear; a blit would have made it 255.
    EXPECT_EQ(bytes[4 * (10 * WINDOW_WIDTH + 10) + 3], 0);
}

} // namespace
} // namespace tav::test
