#pragma once

// The user's mouse over a shown viewport: the display's one pointer warped onto a point of the GUI,
// presses and releases sent to the viewport as the platform delivers them, frames painted between.
// A fixture mixes it in and says which viewport; the pointer is the display's, so such suites run
// one at a time, each under a display server of its own.

#include "OpenGL/Widget/GLWidget.h"

#include "Support/FrameWait.h"

#include <imgui.h>

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPoint>

#include <cmath>

namespace tav::test {

class WindowPointer {
public:
    virtual ~WindowPointer() = default;

protected:
    virtual GLWidget* viewport() = 0;

    // GUI pixels per widget pixel.
    float guiScale() { return viewport()->effectiveUIScale() * float(viewport()->devicePixelRatio()); }
    // The widget pixel that holds a GUI point.
    QPoint widgetPoint(ImVec2 gui)
    {
        return QPoint(int(std::floor(gui.x / guiScale())), int(std::floor(gui.y / guiScale())));
    }

    // Warps the pointer onto a GUI point and lets two frames see it there: one frame already under
    // way at the warp still saw the pointer where it was.
    void pointAt(ImVec2 gui)
    {
        QCursor::setPos(viewport()->mapToGlobal(widgetPoint(gui)));
        waitForFrames(viewport(), 2);
    }
    // A press or release of the button at the pointer, without a frame after it.
    void send(QEvent::Type type, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPointF local = viewport()->mapFromGlobal(QCursor::pos());
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent event(type, local, button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &event);
    }
    // A press or release with the frame that draws it.
    void press(Qt::MouseButton button = Qt::LeftButton)
    {
        send(QEvent::MouseButtonPress, button);
        waitForFrames(viewport(), 1);
    }
    void release(Qt::MouseButton button = Qt::LeftButton)
    {
        send(QEvent::MouseButtonRelease, button);
        waitForFrames(viewport(), 1);
    }
    // Pointed at, pressed and released, with the frame after the release that runs what the click
    // queued.
    void clickAt(ImVec2 gui, Qt::MouseButton button = Qt::LeftButton)
    {
        pointAt(gui);
        press(button);
        release(button);
        waitForFrames(viewport(), 1);
    }
};

} // namespace tav::test
