#pragma once

// The program's main window, shown maximized (or at the size a suite sets) and painting, with the display's pointer over its
// viewport and the controls' rectangles recorded. A suite sets up what the first frames should
// show before calling SetUp, and puts back what it changed after TearDown; TearDown lets go of the
// pointer (a failed test may have left it pressed), forgets the rectangles so that the next test
// finds only the controls its own frames drew, and empties the history and the scene.

#include "MainWindow/mainwindow.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"

#include "Support/FrameWait.h"
#include "Support/ViewportPointer.h"

#include <gtest/gtest.h>

namespace tav::test {

class InViewWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        recordControlRects = true;
        window.resize(windowSize);
        window.show();
        waitForFrames(viewport(), 3);
        ASSERT_GE(viewport()->paintedFrames(), 3);
    }
    void TearDown() override
    {
        pointer.send(QEvent::MouseButtonRelease);
        waitForFrames(viewport(), 2);
        recordControlRects = false;
        controlRects.clear();
        History::instance().clearCommands();
        Scene::instance().clearScene(false);
    }

    GLWidget* viewport() { return window.viewport(); }

    // Large enough for the toolbar columns, the tab pages and their windows; every frame of a suite
    // is drawn at it, so a suite that needs less sets less.
    QSize windowSize{1024, 768};
    MainWindow window;
    ViewportPointer pointer{window.viewport()};
};

} // namespace tav::test
