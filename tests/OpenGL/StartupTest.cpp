// The start-up path as main runs it: the window with the viewport as its only content, the
// OpenGL start-up and its log line, and an event loop that ends with 0 when the window closes.

#include "Communicate.h"
#include "OpenGL/GLWidget.h"
#include "OpenGL/UBO.h"
#include "mainwindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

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
    for (int i = 0; i < 200 && logLines.isEmpty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(logLines.isEmpty());
    EXPECT_EQ(logLines.first().at(0).toString(),
              QString::number(maxSDFsPerTree) + " maximum SDFs per tree on this GPU");
    EXPECT_EQ(logLines.first().at(1).toInt(), 0);
    EXPECT_GE(maxSDFsPerTree, 1);
    EXPECT_LE(maxSDFsPerTree, 200);
    EXPECT_EQ(maxSDFsPerTree, std::min(tav::gMaxUniformBlockSize / 256, 200));
    EXPECT_TRUE(window.viewport()->log().startsWith(" i  " + QString::number(maxSDFsPerTree)));

    QTimer::singleShot(50, &window, &QWidget::close);
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace
