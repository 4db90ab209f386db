#pragma once

// The display's pointer over a shown viewport, used as a user does: warped onto a point given in
// GUI pixels, and presses and releases delivered to the viewport as the platform sends them, with
// frames painted between, and a grab of its frame read at a GUI point. The display has one pointer:
// suites that use it run one at a time.

#include "OpenGL/Widget/GLWidget.h"

#include "Support/FrameWait.h"
#include "Support/RecordedControls.h"

#include <imgui.h>

#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>

#include <cmath>

namespace tav::test {

class ViewportPointer {
public:
    explicit ViewportPointer(GLWidget* viewport) : viewport(viewport) {}

    // GUI pixels per widget pixel.
    float guiScale() const { return viewport->effectiveUIScale() * float(viewport->devicePixelRatio()); }
    QPoint widgetPoint(ImVec2 gui) const
    {
        return QPoint(int(std::floor(gui.x / guiScale())), int(std::floor(gui.y / guiScale())));
    }
    // Warps the pointer onto a GUI point and lets two frames see it there.
    void pointAt(ImVec2 gui) const
    {
        QCursor::setPos(viewport->mapToGlobal(widgetPoint(gui)));
        waitForFrames(viewport, 2);
    }
    // A press or release of the button at the pointer.
    void send(QEvent::Type type, Qt::MouseButton button = Qt::LeftButton) const
    {
        const QPointF local = viewport->mapFromGlobal(QCursor::pos());
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent event(type, local, button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    }
    // A press or release with the frame that draws it.
    void press(Qt::MouseButton button = Qt::LeftButton) const
    {
        send(QEvent::MouseButtonPress, button);
        waitForFrames(viewport, 1);
    }
    void release(Qt::MouseButton button = Qt::LeftButton) const
    {
        send(QEvent::MouseButtonRelease, button);
        waitForFrames(viewport, 1);
    }
    // A click at a GUI point: a frame sees the press, two the release (the second runs what the
    // click queued).
    void clickAt(ImVec2 gui, Qt::MouseButton button = Qt::LeftButton) const
    {
        pointAt(gui);
        press(button);
        release(button);
        waitForFrames(viewport, 1);
    }

private:
    GLWidget* viewport;
};

// The grab's colour at a GUI point: the grab spans the GUI's display, at the framebuffer's pixels.
inline QColor grabbedAt(const QImage& grab, ImVec2 gui)
{
    const float toGrab = float(grab.width()) / ImGui::GetIO().DisplaySize.x;
    return grab.pixelColor(int(gui.x * toGrab), int(gui.y * toGrab));
}

} // namespace tav::test
