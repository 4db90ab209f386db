// The start-up path as main runs it: the window with the viewport as its only content, the
// OpenGL start-up and its log line, and an event loop that ends with 0 when the window closes.

#include "Communicate.h"
#include "OpenGL/Device/UBO.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Widget/GLWidget.h"
#include "mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTimer>

#include "Support/FrameWait.h"

#include <gtest/gtest.h>

#include <algorithm>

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
