// The view's per-frame entry: the update that starts a frame (time, physics, pointer, turntable,
// scene animation, whether frames accumulate), the end of the frame, and the camera operations:
// turns, zooms and the reset of the position.

#include "OpenGL/View/GLView.h"

#include "KeyboardState.h"
#include "Math/Rotation.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Input/TouchState.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/BrushProperties.h"
#include "Scene/Base/FrameNumber.h"
#include "Scene/Elements/Mesh/Cloth/Cloth.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

// The turntable turns the camera about the world's y axis at this speed.
constexpr double TURNTABLE_RADIANS_PER_SECOND = 0.125;
// After this long without a change, a view with a jitter mode accumulates frames.
constexpr double ACCUMULATE_AFTER_SECONDS = 0.5;

// The widget's pointer differs from the frame's: it moved, a button changed or the wheel turned.
bool rawPointerChanged()
{
    const PointerState& raw = rawPointerState;
    bool changed =
        !(raw.current.x == pointerState.current.x && raw.current.y == pointerState.current.y) || raw.wheel != 0.0f;
    for (size_t now = 1; now < raw.buttons.size(); now += 2)
        changed = changed || raw.buttons[now] != pointerState.buttons[now];
    return changed;
}

} // namespace

void GLView::stepPickedCloth()
{
    Tool* picked = Scene::instance().pickedTool;
    if (auto* cloth = picked ? dynamic_cast<Cloth*>(picked->element()) : nullptr)
        if (cloth->simulate && cloth->sculptingActive)
            cloth->clothStep();
}

void GLView::endStrokeFrame()
{
    if (ActStruct::instance().current > LAST_ELEMENT_ACTION || !isMouseInside())
        return;
    if (pointerState.wentUp(0))
        Rendering::instance().Sculpting = 0;
    if (componentDrag && keyboardState.escapePressed)
        componentAnchor.reset();
}

bool GLView::update(double totalTime, double dt)
{
    if (!frameConsumed)
        return false;
    Rendering& rendering = Rendering::instance();
    rendering.Time = totalTime;
    rendering.TimeStep = dt;
    rendering.IdleTime += dt;
    rendering.Frame = frameCounter;
    frameConsumed = 0;
    Scene::instance().stepPhysics(dt);
    if (menuOpen) {
        rendering.IdleTime = 0.0;
    } else {
        const bool keyChanged = keyboardState.poll() != 0 || keyboardState.strokeUndoPressed;
        // The widget's pointer has its origin at the top left, the view's pixels at the bottom left.
        const vec2 raw = rawPointerState.current;
        mouseX = int32_t(raw.x);
        mouseY = int32_t(float(Height - 1) - raw.y);
        rendering.MousePosition = vec2(float(mouseX), float(mouseY));
        const bool pointerMoved = rawPointerChanged();
        processKeyState();
        if (keyChanged || pointerMoved) {
            rendering.IdleTime = 0.0;
            redraw = 1;
        }
        if (keyboardState.escapePressed)
            renderToFilePending = 0;
    }
    if (turntable) {
        const double angle = dt * TURNTABLE_RADIANS_PER_SECOND;
        if (camera.mode == 1)
            rotateCamera(0.0, angle, 0.0);
        else if (camera.mode == 0)
            camera.orientation = dmat3Multiply(rotationFromAxisSinCos(dvec3(0, 1, 0), std::sin(angle), std::cos(angle)),
                                               camera.orientation);
        redraw = 1;
    }
    if (rendering.Animate) {
        Scene::instance().advanceTime(totalTime);
        redraw = 1;
    }
    if (redraw)
        lastChangeTime = totalTime;
    accumulate = renderToFilePending || (jitterMode != 0 && totalTime - lastChangeTime > ACCUMULATE_AFTER_SECONDS);
    // While a context menu is open the picked tool keeps still.
    if (menuOpen)
        return true;
    stepPickedCloth();
    applyPendingStroke();
    return true;
}

void GLView::endFrame()
{
    consumeInteractionEnd();
    ++gFrameNumber;
    endStrokeFrame();
    rawPointerState.wheel = 0.0f;
    keyboardState.clearEvents();
    frameCounter += 1.0;
    frameConsumed = 1;
    ActStruct& actions = ActStruct::instance();
    actions.frameAction = actions.selected;
}

void GLView::rotateCamera(double a, double b, double c)
{
    if (camera.mode == 1) {
        camera.yaw += b;
        camera.pitch += a;
        camera.updateFromYawPitch();
        return;
    }
    if (camera.mode != 0)
        return;
    camera.orientation = dmat3Multiply(camera.orientation, rotationFromAngles(a, b, c));
}

void GLView::resetCameraPosition()
{
    camera.position = dvec3();
    camera.scale = 1.0;
}

void GLView::applyCameraRotation(const dmat3& R) { camera.orientation = dmat3Multiply(camera.orientation, R); }

namespace {

// The camera's new scale for a zoom by 1 + amount: within the scale's bounds, also for a scale
// that came out of a file as zero, negative, infinite or not a number.
double zoomedScale(double scale, float amount)
{
    const double zoomed = scale * (1.0 + double(amount));
    return zoomed >= MIN_CAMERA_SCALE ? std::min(zoomed, MAX_CAMERA_SCALE) : MIN_CAMERA_SCALE;
}

// How much the position follows a scale change: the change itself, none from a scale that is not
// a positive number.
double positionFactor(double before, double after) { return before > 0.0 ? after / before : 1.0; }

} // namespace

void GLView::zoom(float amount)
{
    const double scale = zoomedScale(camera.scale, amount);
    camera.position = camera.position * positionFactor(camera.scale, scale);
    camera.scale = scale;
}

void GLView::zoomAbout(const vec2& p, float amount)
{
    const double scale = zoomedScale(camera.scale, amount);
    const dvec3 centre(p.x, p.y, 0.0);
    camera.position = centre + (camera.position - centre) * positionFactor(camera.scale, scale);
    camera.scale = scale;
}

void GLView::applyPendingStroke()
{
    if (!brushStrokePending)
        return;
    if (Tool* picked = Scene::instance().pickedTool)
        picked->applyStroke(strokeState);
    brushStrokePending = 0;
}

namespace {

// One wheel notch (120) changes the zoom and the brush by 12 %, with Shift by 1.2 %.
constexpr float WHEEL_UNITS_PER_FULL_CHANGE = 1000.0f;
constexpr float FINE_WHEEL_FACTOR = 0.1f;

} // namespace

void GLView::applyWheel()
{
    if (touchState.touchActive || wheelCaptured || pointerState.held(1) || pointerState.wheel == 0.0f)
        return;
    const float step = pointerState.wheel * (keyboardState.held(KeyShift) ? FINE_WHEEL_FACTOR : 1.0f);
    const float change = 1.0f - step / WHEEL_UNITS_PER_FULL_CHANGE;
    if (keyboardState.held(KeyControl)) {
        const int32_t action = ActStruct::instance().current;
        if (interacting && action <= LAST_ELEMENT_ACTION) {
            setBrushStrength(brushPropertiesForAction(action)->force * change);
            if (Tool* picked = Scene::instance().pickedTool)
                picked->applyStroke(strokeState);
        } else {
            setBrushSize(brushSize * change);
        }
    } else if (keyboardState.held(KeyAlt)) {
        const float side = minViewportSide();
        const vec2 d = pointerState.current - vec2(float(Width) * 0.5f, float(Height) * 0.5f);
        zoomAbout(vec2(d.x, -d.y) / side, -step / WHEEL_UNITS_PER_FULL_CHANGE);
    } else {
        zoom(-step / WHEEL_UNITS_PER_FULL_CHANGE);
    }
}

} // namespace tav
