#pragma once

// Waits of the shown-window tests: the event loop runs until a state is reached (frames painted, a
// condition met). The bound is there for a hang only: a loaded machine under the sanitizers has
// been seen to take minutes for a window's first frame, so no wait may fail on a slow one.

#include "OpenGL/Widget/GLWidget.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace tav::test {

constexpr int HANG_LIMIT_MS = 10 * 60 * 1000;

// Runs the event loop until `done()` holds or the hang limit passes; answers whether it holds.
template <class Done>
bool processEventsUntil(Done done, int limitMs = HANG_LIMIT_MS)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

inline void waitForFrames(GLWidget* viewport, int frames)
{
    const int target = viewport->paintedFrames() + frames;
    processEventsUntil([&] { return viewport->paintedFrames() >= target; });
}

// Paints frames until `done()` holds after one, for states that a frame brings about; answers
// whether it holds.
template <class Done>
bool framesUntil(GLWidget* viewport, Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < HANG_LIMIT_MS)
        waitForFrames(viewport, 1);
    return done();
}

} // namespace tav::test
