// The frame's input step: the pointer sample of this frame becomes view changes before the scene
// is drawn. Touch sequences move the camera directly; mouse and pen samples go to the gesture
// step, the view action and the transform drag.

#include "OpenGL/View/GLView.h"

#include "KeyboardState.h"
#include "Math/Rotation.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Input/TouchState.h"
#include "OpenGL/ViewActions/ViewActions.h"

#include <algorithm>

namespace tav {

namespace {

// A one-finger drag of this many pixels turns the camera by one radian.
constexpr float TOUCH_DRAG_PIXELS_PER_RADIAN = 300.0f;

} // namespace

bool GLView::applyFrameInput()
{
    OpenGLManager::instance().bindVertexArray(0);
    instancesDirty = updateHover();
    if (touchState.touchActive) {
        pointerState.updateFrom(rawPointerState);
        // A press starts the drag where the finger is: the first sample has no motion.
        if (pointerButtonPressed(pointerState))
            pointerState.updateFrom(rawPointerState);
        if (touchState.twoFingerGesture)
            applyTouchGesture();
        else if (touchState.oneFingerDrag)
            applyTouchDrag();
        return false;
    }
    const vec2 raw = rawPointerState.current;
    const float x = std::clamp(raw.x, 0.0f, float(std::max(Width - 1, 0)));
    const float y = std::clamp(raw.y, 0.0f, float(std::max(Height - 1, 0)));
    const std::array<uint8_t, 6>& buttons = rawPointerState.buttons;
    pointerState.update(x, y, buttons[1], buttons[3], buttons[5]);
    bool changed = pointerState.setWheel(rawPointerState.wheel);
    if (resetPointer) {
        pointerState.previous = pointerState.current;
        resetPointer = 0;
        changed = false;
    }
    if (focusLost || pointerElsewhere || !changed)
        return false;
    if (isMouseInside()) {
        updateGesture();
        runViewAction(*this, false);
        // On the frame a button goes down or up the drag waits: the press or release is the
        // gesture's, and the next frame's motion starts from this frame's position.
        if (!buttonWentDownOrUp(pointerState))
            updateTransformDrag();
    }
    return true;
}

void GLView::applyTouchGesture()
{
    const double scale = 1.0 / double(minViewportSide());
    const dvec3 centre((double(touchCentre.x) - Width * 0.5) * scale, -(double(touchCentre.y) - Height * 0.5) * scale,
                       0.0);
    if (touchPan.x != 0.0f || touchPan.y != 0.0f) {
        camera.position.x += touchPan.x * scale;
        camera.position.y -= touchPan.y * scale;
        touchPan = vec2();
    }
    if (touchRotation != 0.0f) {
        // The camera turns about the touch centre: moved there, turned, moved back.
        const dmat3 turn = rotationZ(-double(touchRotation));
        camera.position = camera.position - centre;
        camera.orientation = dmat3Multiply(camera.orientation, turn);
        camera.position = dmat3Transform(camera.position, turn) + centre;
        touchRotation = 0.0f;
    }
    if (pinchScale != 1.0f) {
        camera.position = camera.position - centre;
        zoom(pinchScale - 1.0f);
        camera.position = camera.position + centre;
        pinchScale = 1.0f;
    }
}

void GLView::applyTouchDrag()
{
    const vec2 d = pointerState.delta;
    if (pointerState.held(0)) {
        const double perPixel = 1.0 / (double(TOUCH_DRAG_PIXELS_PER_RADIAN) * resolutionScale);
        if (keyboardState.held(KeyAlt))
            rotateCamera(0.0, 0.0, -d.x * perPixel);
        else
            rotateCamera(d.y * perPixel, d.x * perPixel, 0.0);
    } else if (pointerState.held(2)) {
        camera.translate(dvec3(d.x, -d.y, 0.0) / double(minViewportSide()));
    }
}

} // namespace tav
