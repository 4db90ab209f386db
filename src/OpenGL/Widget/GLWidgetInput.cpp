// The viewport's input: the pointer read once a frame, the mouse buttons, the wheel, the pen, the
// touch sequence with its pan and pinch gestures, and the keyboard focus. The mouse, wheel and pen
// handlers store under inputLock; the frame reads what they stored.

#include "Math/Angles.h"
#include "OpenGL/Headset/VRStruct.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Input/TouchState.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"

#include <QCoreApplication>
#include <QGestureEvent>
#include <QGuiApplication>
#include <QReadLocker>
#include <QTabletEvent>
#include <QWheelEvent>
#include <QWriteLocker>

#include <imgui.h>

#include <algorithm>
#include <cmath>

uint8_t pressureSensitive = 1;

namespace {

// The GUI scrolls by the wheel's angle delta in these units (120 a notch).
constexpr float GUI_WHEEL_UNIT = 100.0f;
// Screen coordinates beyond this many pixels are no real position; they are held at it, so that
// mapping into the widget cannot overflow.
constexpr double SCREEN_COORDINATE_LIMIT = 1 << 20;

// A screen coordinate truncated to whole pixels; NaN reads as 0.
int truncatedScreenCoordinate(double v)
{
    if (std::isnan(v))
        return 0;
    return int(std::clamp(v, -SCREEN_COORDINATE_LIMIT, SCREEN_COORDINATE_LIMIT));
}

// The wheel's angle delta along its larger axis: a platform may report a turned wheel as
// horizontal (X11 does with Alt held, which asks for the zoom about the pointer).
int wheelAngleDelta(const QWheelEvent& e)
{
    const QPoint angle = e.angleDelta();
    return std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
}

// The pen's pressure within 0 .. 1; a driver's NaN reads as the full pressure a mouse has.
float penPressure(const QTabletEvent& e)
{
    const double pressure = e.pressure();
    return std::isnan(pressure) ? 1.0f : float(std::clamp(pressure, 0.0, 1.0));
}

void setGuiWheel(float value)
{
    if (ImGui::GetCurrentContext())
        ImGui::GetIO().MouseWheel = value;
}

bool displayActive() { return tav::VR_STRUCT::instance().active; }

} // namespace

float GLWidget::renderScale() const { return view->resolutionScale * scaleFactor; }

vec2 GLWidget::mapGlobalToRender(const QPointF& global) const
{
    const QPoint local =
        mapFromGlobal(QPoint(truncatedScreenCoordinate(global.x()), truncatedScreenCoordinate(global.y())));
    return vec2(float(local.x()), float(local.y())) * renderScale();
}

vec2 GLWidget::readMousePosition()
{
    QReadLocker lock(&inputLock);
    const vec2 p = mapGlobalToRender(QCursor::pos());
    tav::rawPointerState.update(p.x, p.y, mouseButtons[0], mouseButtons[2], mouseButtons[1]);
    return p;
}

bool GLWidget::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (tav::touchState.touchActive && !tav::touchState.twoFingerGesture)
            tav::touchState.oneFingerDrag = 1;
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: // a touch the system took back ends the sequence as well
        if (tav::touchState.touchActive)
            tav::touchState.touchActive = tav::touchState.twoFingerGesture = tav::touchState.oneFingerDrag = 0;
        break;
    case QEvent::TouchBegin: tav::touchState.touchActive = 1; break;
    case QEvent::Gesture:
        if (tav::touchState.touchActive && !tav::touchState.oneFingerDrag) {
            tav::touchState.twoFingerGesture = 1;
            return gestureEvent(static_cast<QGestureEvent*>(e));
        }
        break;
    default: break;
    }
    return QOpenGLWidget::event(e);
}

// Values that are not finite, and scale factors that are not positive, would stay in the camera
// for good; they are dropped.
bool GLWidget::gestureEvent(QGestureEvent* e)
{
    const auto* pan = static_cast<const QPanGesture*>(e->gesture(Qt::PanGesture));
    if (pan && !e->gesture(Qt::SwipeGesture)) {
        const QPointF d = pan->delta();
        if (std::isfinite(d.x()) && std::isfinite(d.y()))
            view->touchPan += vec2(float(d.x()), float(d.y())) * renderScale();
    }
    if (const auto* pinch = static_cast<const QPinchGesture*>(e->gesture(Qt::PinchGesture))) {
        const QPinchGesture::ChangeFlags changes = pinch->changeFlags();
        const double turn = pinch->rotationAngle() - pinch->lastRotationAngle();
        if ((changes & QPinchGesture::RotationAngleChanged) && std::isfinite(turn)) {
            view->touchCentre = mapGlobalToRender(pinch->centerPoint());
            view->touchRotation += float(turn * tav::PI / 180.0);
        }
        const double factor = pinch->scaleFactor();
        if ((changes & QPinchGesture::ScaleFactorChanged) && std::isfinite(factor) && factor > 0.0) {
            view->touchCentre = mapGlobalToRender(pinch->centerPoint());
            view->pinchScale *= float(factor);
        }
    }
    e->accept();
    return true;
}

void GLWidget::setMouseButtons(Qt::MouseButtons held, bool latched)
{
    const bool buttons[3] = {held.testFlag(Qt::LeftButton), held.testFlag(Qt::RightButton),
                             held.testFlag(Qt::MiddleButton)};
    for (size_t b = 0; b < 3; ++b) {
        if (latched)
            buttonLatch.report(mouseButtons, b, buttons[b]);
        else
            buttonLatch.reset(mouseButtons, b, buttons[b]);
    }
}

void GLWidget::mouseButtonsTaken()
{
    QWriteLocker lock(&inputLock);
    buttonLatch.frameTaken(mouseButtons);
}

void GLWidget::takeMouseButtons(QMouseEvent* e)
{
    if (displayActive())
        return;
    QWriteLocker lock(&inputLock);
    setMouseButtons(e->buttons());
}

void GLWidget::mousePressEvent(QMouseEvent* e) { takeMouseButtons(e); }

void GLWidget::mouseReleaseEvent(QMouseEvent* e) { takeMouseButtons(e); }

void GLWidget::wheelEvent(QWheelEvent* e)
{
    if (displayActive())
        return;
    QWriteLocker lock(&inputLock);
    const float delta = float(wheelAngleDelta(*e));
    setGuiWheel(delta / GUI_WHEEL_UNIT);
    wheelAccumulator += view->radiusFixed == tav::PenTouching ? -delta : delta;
    setMouseButtons(e->buttons());
}

void GLWidget::tabletEvent(QTabletEvent* e)
{
    QWriteLocker lock(&inputLock);
    switch (e->type()) {
    case QEvent::TabletMove:
        if (pressureSensitive)
            view->radiusFactor = penPressure(*e);
        break;
    case QEvent::TabletPress:
        view->radiusFixed = tav::PenTouching;
        view->radiusFactor = pressureSensitive ? penPressure(*e) : 1.0f;
        break;
    case QEvent::TabletRelease:
    case QEvent::TabletEnterProximity:
        view->radiusFixed = tav::PenNear;
        if (pressureSensitive)
            view->radiusFactor = 0.0f;
        break;
    case QEvent::TabletLeaveProximity:
        view->radiusFixed = tav::PenAway;
        if (pressureSensitive)
            view->radiusFactor = 1.0f;
        break;
    default: break;
    }
    e->ignore();
}

bool GLWidget::eventFilter(QObject* watched, QEvent* e)
{
    const bool proximity = e->type() == QEvent::TabletEnterProximity || e->type() == QEvent::TabletLeaveProximity;
    if (proximity && watched == QCoreApplication::instance())
        tabletEvent(static_cast<QTabletEvent*>(e));
    return QOpenGLWidget::eventFilter(watched, e);
}

void GLWidget::focusInEvent(QFocusEvent* e)
{
    view->focusIn();
    // Only the buttons still held count: one let go while the focus was away is released, but the
    // press of the click that brings the focus (its event can come first) is kept, or that click
    // would be lost.
    setMouseButtons(QGuiApplication::mouseButtons(), false);
    e->accept();
}

void GLWidget::focusOutEvent(QFocusEvent* e)
{
    view->focusOut();
    setMouseButtons(Qt::NoButton, false);
    e->accept();
}
