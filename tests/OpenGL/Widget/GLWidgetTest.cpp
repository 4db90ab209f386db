/*
 * Checks the widget's pure sizing functions, its saved UI scale, its frame-rate average and frame
 * cap, and the OpenGL state reset at the start of a frame. The widgets are built without a parent
 * and driven by direct calls. Settings and frame cap live in program-wide variables, so those
 * tests save the old values and put them back. The reset test instead needs the context of its GL
 * fixture, because it compares what the driver reports with what the manager remembers.
 */
#include "OpenGL/Widget/GLWidget.h"

#include "DataFolder.h"
#include "SettingsFile.h"

#include "OpenGL/Device/OpenGLManager.h"
#include "Support/GLTest.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

// The expected counts fit one SDF per 256 bytes of block, rounded down and held to 200: 16640 /
// 256 = 65, 51199 / 256 gives 199, and 65536 would give 256 but stops at 200.
TEST(GLWidgetTest, SdfsPerTreeFollowUniformBlockSize)
{
    struct Case {
        GLint blockSize;
        int sdfs;
    };
    for (const Case& c : {Case{65536, 200}, Case{16384, 64}, Case{16640, 65}, Case{51200, 200}, Case{51199, 199}})
        EXPECT_EQ(sdfsPerTreeForUniformBlockSize(c.blockSize), c.sdfs) << c.blockSize;
}

// The settings file keeps the GUI zoom (1 / uiScale) between 1 and 4, and the automatic scaling.
TEST(GLWidgetTest, SettingsKeepTheUiScale)
{
    QTemporaryDir folder;
    const std::string savedPath = settingsFilePath;
    settingsFilePath = folder.filePath("vandrelis.xml").toStdString();
    GLWidget widget(nullptr);
    // Loading and saving take no widget argument, so the global must point at this one before its
    // fields can show their effect.
    ASSERT_EQ(mainWidget, &widget);
    struct Case {
        const char* text;
        float uiScale;
        bool autoScale;
    };
    // The file holds the zoom and the widget its inverse: 8 is bounded to 4 and gives 0.25. The
    // nan case follows the one that leaves 0.5 and false, so its 1 and true show that neither old
    // value is kept.
    for (const Case& c :
         {Case{"<UIScale value=\"0.5\"/>", 1.0f, true}, Case{"<UIScale value=\"8\"/>", 0.25f, true},
          Case{"<UIScale auto=\"0\" value=\"2\"/>", 0.5f, false}, Case{"<UIScale value=\"nan\"/>", 1.0f, true}}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is loaded.
        std::ofstream(settingsFilePath) << "<Vandrelis>" << c.text << "</Vandrelis>";
        loadSettings();
        EXPECT_EQ(widget.uiScale, c.uiScale) << c.text;
        EXPECT_EQ(widget.autoScaleUI, c.autoScale) << c.text;
    }
    // Saves what the last case left, scale 1 with automatic scaling on.
    ASSERT_TRUE(saveSettings());
    std::ifstream in(settingsFilePath);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<UIScale auto=\"1\" value=\"1\"/>"), std::string::npos);
    widget.uiScale = 0.5f;
    ASSERT_TRUE(saveSettings());
    std::ifstream again(settingsFilePath);
    text.str("");
    text << again.rdbuf();
    EXPECT_NE(text.str().find("<UIScale auto=\"1\" value=\"2\"/>"), std::string::npos);
    settingsFilePath = savedPath;
}

TEST(GLWidgetTest, UiResolutionFactorShrinksOnlyPast2560Pixels)
{
    EXPECT_EQ(uiResolutionFactorForWidth(800), 1.0f);
    EXPECT_EQ(uiResolutionFactorForWidth(2560), 1.0f);
    const float factor = uiResolutionFactorForWidth(3840);
    EXPECT_FLOAT_EQ(factor, 2500.0f / 3840.0f);
    // The GUI size is truncated, so a factor rounded slightly too low would give 2499 here.
    EXPECT_EQ(int(std::trunc(3840 * factor)), 2500) << "the GUI framebuffer width at uiScale 1";
}

// The widget's frame cap, and the program-wide switch and rate it keeps, put back afterwards.
class GLWidgetFrameCapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedCap = CAP_FPS;
        savedMax = FPS_MAX;
    }
    // GoogleTest calls this even when an ASSERT leaves the test body early, so later tests don't
    // inherit a changed cap.
    void TearDown() override
    {
        CAP_FPS = savedCap;
        FPS_MAX = savedMax;
    }

    bool savedCap = true;
    float savedMax = 200.0f;
};

TEST_F(GLWidgetFrameCapTest, FrameRateRingStartsWithTenOneSecondSteps)
{
    GLWidget widget(nullptr);
    // Nine of the initial one-second steps remain beside the new one: 10 frames in 9 + 0.5
    // seconds.
    EXPECT_DOUBLE_EQ(widget.addFrameTime(0.5), 10.0 / 9.5);
    for (int i = 0; i < 8; ++i)
        widget.addFrameTime(0.01);
    EXPECT_NEAR(widget.addFrameTime(0.01), 10.0 / (0.5 + 9 * 0.01), 1e-9) << "the ring is full of new steps";
    EXPECT_NEAR(widget.addFrameTime(0.01), 100.0, 1e-9) << "the oldest step has gone";
}

TEST_F(GLWidgetFrameCapTest, CapStartsTheTimerAtTheRateInterval)
{
    struct Case {
        float rate;
        int interval;
    };
    for (const Case& c : {Case{200.0f, 5}, Case{30.0f, 33}}) {
        // Switched off first so that the call below is a real change; switching on a cap that is
        // already on leaves the timer alone.
        CAP_FPS = false;
        FPS_MAX = c.rate;
        GLWidget widget(nullptr);
        widget.setCAP_FPS(true);
        EXPECT_TRUE(CAP_FPS);
        EXPECT_TRUE(widget.redrawTimerForFrames().isActive()) << c.rate;
        EXPECT_EQ(widget.redrawTimerForFrames().interval(), c.interval) << c.rate;
        widget.setCAP_FPS(false);
        EXPECT_FALSE(widget.redrawTimerForFrames().isActive()) << c.rate;
    }
}

TEST_F(GLWidgetFrameCapTest, SwitchingTheCapOnTwiceStartsTheTimerOnce)
{
    CAP_FPS = false;
    FPS_MAX = 2.0f; // a 500 ms interval, so that a restart shows in the remaining time
    GLWidget widget(nullptr);
    widget.setCAP_FPS(true);
    QThread::msleep(150);
    widget.setCAP_FPS(true);
    // About 350 ms should be left of the 500 after the sleep; a restarted timer would show nearly
    // 500.
    EXPECT_LE(widget.redrawTimerForFrames().remainingTime(), 400);
}

TEST_F(GLWidgetFrameCapTest, RateChangesAreBoundedAndRestartTheTimerLater)
{
    CAP_FPS = false;
    FPS_MAX = 200.0f;
    GLWidget widget(nullptr);
    widget.setFPS_MAX(60.0f);
    EXPECT_EQ(FPS_MAX, 60.0f) << "with the cap off the rate is only stored";
    EXPECT_FALSE(widget.redrawTimerForFrames().isActive());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float requested;
        float expected;
    };
    // NaN keeps the stored rate, anything under 1 becomes 1, and infinity becomes the largest
    // finite float.
    for (const Case& c : {Case{nan, 60.0f}, Case{0.0f, 1.0f}, Case{-5.0f, 1.0f}, Case{1e-9f, 1.0f},
                          Case{std::numeric_limits<float>::infinity(), FLT_MAX}}) {
        FPS_MAX = 60.0f;
        widget.setFPS_MAX(c.requested);
        EXPECT_EQ(FPS_MAX, c.expected) << c.requested;
    }

    FPS_MAX = 200.0f;
    widget.setCAP_FPS(true);
    widget.setFPS_MAX(200.0f);
    EXPECT_EQ(widget.redrawTimerForFrames().interval(), 5) << "an equal rate changes nothing";
    widget.setFPS_MAX(50.0f);
    EXPECT_EQ(FPS_MAX, 50.0f);
    EXPECT_EQ(widget.redrawTimerForFrames().interval(), 5) << "the restart waits";
    // The restart comes through the event loop, so events are pumped until the interval is 1000 /
    // 50 = 20 ms. The bound of 50 rounds makes a missing restart fail instead of hang.
    for (int i = 0; i < 50 && widget.redrawTimerForFrames().interval() != 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(widget.redrawTimerForFrames().interval(), 20);
    EXPECT_TRUE(widget.redrawTimerForFrames().isActive());
}

class OpenGLManagerResetTest : public tav::test::GLTest {};

TEST_F(OpenGLManagerResetTest, ResetStateSendsTheFrameStartState)
{
    tav::OpenGLManager& gl = tav::OpenGLManager::instance();
    // Gives the manager's cache a known starting point, whatever ran before on this context.
    gl.resetState();
    // A frame that leaves other state, some of it behind the cache's back.
    gl.enable(GL_BLEND);
    gl.enable(GL_STENCIL_TEST);
    gl.depthFunc(GL_GREATER);
    gl.stencilFunc(GL_NOTEQUAL, 0, 255);
    // Direct GL calls leave the cache believing the first reset still holds. A second reset that
    // skipped values it thinks are already set would leave culling on and depth testing off.
    glEnable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_MULTISAMPLE);
    glDisable(GL_TEXTURE_CUBE_MAP_SEAMLESS);

    gl.resetState();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_MULTISAMPLE));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP_SEAMLESS));
    // Starts at the opposite of the expected value, so a query that writes nothing fails the
    // check.
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_TRUE);
    GLint value = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LESS);
    glGetIntegerv(GL_STENCIL_FUNC, &value);
    EXPECT_EQ(value, GL_ALWAYS);
    glGetIntegerv(GL_STENCIL_REF, &value);
    EXPECT_EQ(value, 1);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &value);
    EXPECT_EQ(value, 1);
    // The manager's own answers must agree with the driver too, since a stale cache could mislead
    // later state changes.
    EXPECT_TRUE(gl.isEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(gl.isEnabled(GL_BLEND));
    EXPECT_TRUE(gl.depthMask());
}

} // namespace
