// The start-up path as main runs it: the window with the viewport as its only content, the
// OpenGL start-up and its log line, and an event loop that ends with 0 when the window closes.

#include "Communicate.h"
#include "MainWindow/mainwindow.h"
#include "OpenGL/Device/UBO.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Passes/Environment.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Widget/GLWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTimer>

#include "Support/FrameWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using tav::test::processEventsUntil;
using tav::test::waitForFrames;

// Frames at which the deferred actions below ran, and the frames painted during a nested loop.
int firstActionFrame = -1;
int secondActionFrame = -1;
int framesDuringNestedLoop = -1;

void secondAction() { secondActionFrame = mainWidget->paintedFrames(); }

void firstAction()
{
    firstActionFrame = mainWidget->paintedFrames();
    uiActionQueue.push_back(secondAction);
}

// As a modal dialog would: an event loop inside the frame, long enough for twenty redraw requests.
void nestedLoopAction()
{
    const int before = mainWidget->paintedFrames();
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    framesDuringNestedLoop = mainWidget->paintedFrames() - before;
}

TEST(StartupTest, WindowShowsViewportLogsLimitAndClosesWithExitCodeZero)
{
    MainWindow window;
    // From here on: reading the settings file in the constructor may log a line of its own.
    QSignalSpy logLines(&Communicate::instance(), &Communicate::LogInfo);
    EXPECT_EQ(window.windowTitle(), "VANDRELIS");
    ASSERT_NE(window.centralWidget(), nullptr);
    EXPECT_EQ(window.centralWidget()->objectName(), "centralWidget");
    EXPECT_EQ(window.centralWidget()->layout()->count(), 1);
    EXPECT_EQ(window.centralWidget()->layout()->itemAt(0)->widget(), window.viewport());

    window.showMaximized();
    // The first frame has been painted once the OpenGL start-up has logged its limit.
    processEventsUntil([&] { return !logLines.isEmpty(); });
    ASSERT_FALSE(logLines.isEmpty());
    EXPECT_EQ(logLines.first().at(0).toString(), QString::number(tav::gMaxSDFs) + " maximum SDFs per tree on this GPU");
    EXPECT_EQ(logLines.first().at(1).toInt(), 0);
    EXPECT_GE(tav::gMaxSDFs, 1);
    EXPECT_LE(tav::gMaxSDFs, 200);
    EXPECT_EQ(tav::gMaxSDFs, std::min(tav::gMaxUniformBlockSize / 256, 200));
    EXPECT_TRUE(window.viewport()->log().startsWith(" i  " + QString::number(tav::gMaxSDFs)));

    QTimer::singleShot(50, &window, &QWidget::close);
    EXPECT_EQ(QApplication::exec(), 0);
}

// Xvfb has no window manager: the window is maximised without a second resize, and without a
// compositor windowOpacity() is the value the window set.
TEST(StartupTest, WindowTurnsOpaqueOnce200MsAfterShowWindow)
{
    MainWindow window;
    EXPECT_EQ(window.windowOpacity(), 0.0);
    QSignalSpy shows(&Communicate::instance(), &Communicate::ShowWindow);
    // Timed from the signal itself: the loop below notices it only after the rest of its round.
    QElapsedTimer sinceShow;
    QObject::connect(&Communicate::instance(), &Communicate::ShowWindow, &window, [&] { sinceShow.start(); });
    window.showMaximized();
    processEventsUntil([&] {
        EXPECT_EQ(window.windowOpacity(), 0.0) << "invisible before ShowWindow";
        return !shows.isEmpty();
    });
    ASSERT_EQ(shows.size(), 1);
    processEventsUntil([&] { return window.windowOpacity() >= 1.0; });
    EXPECT_EQ(window.windowOpacity(), 1.0);
    // A loaded machine may run the 200 ms timer any time late; the lower bound is the point.
    EXPECT_GE(sinceShow.elapsed(), 195);
    window.grab().save(QCoreApplication::applicationDirPath() + "/startup-window.png");

    const int frames = window.viewport()->paintedFrames();
    processEventsUntil([&] { return window.viewport()->paintedFrames() >= frames + 20; });
    EXPECT_GE(window.viewport()->paintedFrames(), frames + 20) << "the redraw timer keeps the frames coming";
    EXPECT_EQ(shows.size(), 1) << "emitted exactly once";
}

// Every texel of the environment's prefiltered levels, level after level.
std::vector<float> environmentLevels(tav::Environment& environment)
{
    std::vector<float> texels;
    EXPECT_TRUE(environment.enable());
    for (int level = 0; level < environment.levels; ++level) {
        const int n = environment.width() >> level;
        for (int face = 0; face < tav::CUBE_FACES; ++face) {
            std::vector<float> part(size_t(n) * size_t(n) * 3);
            glGetTexImage(tav::cubeFaceTarget(face), level, GL_RGB, GL_FLOAT, part.data());
            texels.insert(texels.end(), part.begin(), part.end());
        }
    }
    environment.disable();
    return texels;
}

// The first frame compiles what it draws (the start window over the empty view in MATCAP) and
// leaves the rest; the environment is prefiltered in the frames after the window is shown, one
// step a frame, into the same levels a whole compile gives, and a PBR frame then draws with it.
TEST(StartupTest, FirstFrameCompilesOnlyWhatItDrawsAndTheRestFollowsBeforeItsFirstUse)
{
    tav::ShaderManager& programs = tav::ShaderManager::instance();
    tav::Rendering& rendering = tav::Rendering::instance();
    ASSERT_EQ(rendering.RenderStyle, tav::Rendering::MATCAP);
    MainWindow window;
    struct FirstFrame {
        bool seen = false;
        bool matCap = false, pbr = false, sdf = false, environment = true;
    } first;
    QObject::connect(window.viewport(), &QOpenGLWidget::frameSwapped, &window, [&] {
        if (first.seen)
            return;
        first.seen = true;
        first.matCap = programs.ShaderCompositMatCap->compiled;
        first.pbr = programs.ShaderCompositPBR->compiled;
        first.sdf = programs.ShaderSDF_PBR_UBO != nullptr;
        first.environment = rendering.environment()->compiled;
    });
    window.showMaximized();
    processEventsUntil([&] { return first.seen; });
    ASSERT_TRUE(first.seen);
    EXPECT_TRUE(first.matCap) << "drawn by the first frame";
    EXPECT_FALSE(first.pbr);
    EXPECT_FALSE(first.sdf);
    EXPECT_FALSE(first.environment);

    int framesWhilePrefiltering = 0;
    processEventsUntil([&] {
        const int before = window.viewport()->paintedFrames();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (window.viewport()->paintedFrames() > before && !rendering.environment()->compiled)
            ++framesWhilePrefiltering;
        return rendering.environment()->compiled;
    });
    ASSERT_TRUE(rendering.environment()->compiled);
    EXPECT_GE(framesWhilePrefiltering, rendering.environment()->levels) << "one step a frame";
    EXPECT_FALSE(programs.ShaderCompositPBR->compiled) << "nothing has drawn in PBR yet";

    window.viewport()->makeCurrent();
    {
        tav::Environment whole(tav::Rendering::DEFAULT_ENVIRONMENT, rendering.environment()->width(),
                               rendering.environment()->levels);
        ASSERT_TRUE(whole.compile());
        EXPECT_TRUE(environmentLevels(whole) == environmentLevels(*rendering.environment()));
    }
    window.viewport()->doneCurrent();

    rendering.RenderStyle = tav::Rendering::PBR;
    waitForFrames(window.viewport(), 2);
    EXPECT_TRUE(programs.ShaderCompositPBR->compiled);
    rendering.RenderStyle = tav::Rendering::MATCAP;
}

TEST(StartupTest, TraceModeOpacityFollowsTheBackgroundAlpha)
{
    MainWindow window;
    vec4& background = tav::Rendering::instance().BackgroundColor;
    const vec4 saved = background;
    struct Case {
        float alpha;
        bool on;
        double opacity;
    };
    for (const Case& c : {Case{0.0f, true, 0.5}, Case{1.0f, true, 1.0}, Case{0.0f, false, 1.0}}) {
        background.w = c.alpha;
        emit Communicate::instance().trace_mode(c.on);
        // Qt keeps the opacity in 1 / 255 steps.
        EXPECT_NEAR(window.windowOpacity(), c.opacity, 1.0 / 255) << c.alpha << " " << c.on;
    }
    background = saved;
}

TEST(StartupTest, DeferredActionsRunAfterTheFrameAndNeverReenterIt)
{
    const bool savedCap = CAP_FPS;
    const float savedMax = FPS_MAX;
    MainWindow window;
    window.viewport()->setCAP_FPS(true);
    window.viewport()->setFPS_MAX(200.0f);
    window.showMaximized();
    waitForFrames(window.viewport(), 3);

    uiActionQueue.push_back(firstAction);
    waitForFrames(window.viewport(), 3);
    ASSERT_GE(firstActionFrame, 0);
    EXPECT_EQ(secondActionFrame, firstActionFrame + 1) << "an action queued by an action runs after the next frame";

    uiActionQueue.push_back(nestedLoopAction);
    waitForFrames(window.viewport(), 3);
    EXPECT_EQ(framesDuringNestedLoop, 0);
    waitForFrames(window.viewport(), 3);
    EXPECT_TRUE(uiActionQueue.empty());
    CAP_FPS = savedCap;
    FPS_MAX = savedMax;
}

} // namespace
