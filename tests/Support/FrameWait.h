#pragma once

// Lets the event loop run until a shown viewport has painted `frames` more frames, or a minute
// has passed: bounded by time rather than by rounds, since an idle round returns at once and a
// loaded machine under the sanitizers paints slowly.

#include "OpenGL/Widget/GLWidget.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace tav::test {

inline void waitForFrames(GLWidget* viewport, int frames, int timeoutMs = 60000)
{
    const int target = viewport->paintedFrames() + frames;
    QElapsedTimer clock;
    clock.start();
    while (viewport->paintedFrames() < target && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace tav::test
