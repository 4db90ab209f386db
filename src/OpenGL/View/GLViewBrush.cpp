// The view's brush settings: the one brush size of all actions, the force and elevation of the
// current action's brush, the world-size lock and the options of drawn strokes. A change made while
// a stroke or a placement runs reaches it at once.

#include "OpenGL/View/GLView.h"

#include "Communicate.h"
#include "Math/Matrix3.h"
#include "OpenGL/Input/PointerState.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/BrushProperties.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"

#include <algorithm>

namespace tav {

namespace {

// value within [lowest, highest]; a value that is not a number gives lowest.
float clampedOrLowest(float value, float lowest, float highest)
{
    return value >= lowest ? std::min(value, highest) : lowest;
}

} // namespace

bool GLView::drawStrokeRunning() const
{
    return pointerState.held(0) && drawing && interacting && ActStruct::instance().current == ActionDraw;
}

void GLView::setBrushSize(float size)
{
    brushSize = clampedOrLowest(size, MIN_BRUSH_SIZE, MAX_BRUSH_SIZE);
    if (pointerState.held(0)) {
        if (drawStrokeRunning()) {
            // The drawn stroke's newest point takes the new radius.
            if (!gesture.hasNoStrokes()) {
                std::vector<ViewPick>& last = gesture.strokes.back().picks;
                if (!last.empty())
                    last.back().radius = brushSize;
            }
            applyStrokeGeometry(false);
        } else {
            // Objects being placed grow and shrink with the brush.
            const mat34 scale = diagonalTransform(double(brushSize) / double(lastBrushSize), dvec3());
            if (!actionObjects.empty()) {
                for (Tool* tool : actionObjects)
                    tool->applyTransform(scale, false);
            } else if (ActStruct::instance().current == ActionSplitBone && Scene::instance().pickedTool) {
                Scene::instance().pickedTool->applyTransform(scale, false);
            }
        }
    }
    redraw = 1;
    emit Communicate::instance().UpdateUIBrushSize();
    lastBrushSize = brushSize;
}

void GLView::setBrushStrength(float strength)
{
    brushPropertiesForAction(ActStruct::instance().current)->force = clampedOrLowest(strength, 0.0f, 1.0f);
    redraw = 1;
    emit Communicate::instance().UpdateUIBrushStrength();
}

void GLView::scaleBrush(float factor)
{
    const ActStruct& actions = ActStruct::instance();
    if (!interacting || !actions.isStampAction()) {
        setBrushSize(factor * brushSize);
        return;
    }
    BrushProperties& brush = *brushPropertiesForAction(actions.current);
    brush.force = clampedOrLowest(factor * brush.force, 0.0f, 1.0f);
    redraw = 1;
    emit Communicate::instance().UpdateUIBrushStrength();
    brushStrokePending = 1;
}

void GLView::setBrushElevation(float elevation)
{
    brushPropertiesForAction(ActStruct::instance().current)->elevation = clampedOrLowest(elevation, -1.0f, 1.0f);
    if (drawStrokeRunning()) {
        if (!gesture.hasNoStrokes()) {
            // The last point follows the hover pick to its new height.
            std::vector<ViewPick>& last = gesture.strokes.back().picks;
            if (last.size() == 1) {
                last.push_back(currentPick);
                ++gesture.sampleCount;
            } else if (!last.empty()) {
                last.back() = currentPick;
            }
        }
        applyStrokeGeometry(false);
    }
    redraw = 1;
}

void GLView::lockBrushSize()
{
    if (!brushSizeLocked)
        lockedBrushVector = brushScaleVector(false);
    brushSizeLocked = true;
}

void GLView::toggleBrushSizeLock()
{
    if (brushSizeLocked)
        brushSizeLocked = false;
    else
        lockBrushSize();
}

void GLView::setStrokeOption(uint8_t& option, bool on)
{
    if (option != uint8_t(on)) {
        option = on;
        if (interacting && ActStruct::instance().current == ActionDraw)
            applyStrokeGeometry(false);
    }
    redraw = 1;
}

void GLView::setStrokeOptionA(bool closed) { setStrokeOption(closedContour, closed); }

void GLView::setStrokeOptionB(bool smooth) { setStrokeOption(smoothDraw, smooth); }

void GLView::setSymmetry(const std::array<bool, 3>& mirror, const std::array<bool, 3>& rotation, int32_t count)
{
    for (size_t i = 0; i < 3; ++i) {
        mirrorSymmetry[i] = mirror[i];
        rotationSymmetry[i] = rotation[i];
    }
    rotationSymmetryCount = count;
}

void GLView::reapplyDrawStroke()
{
    if (interacting && ActStruct::instance().current == ActionDraw)
        applyStrokeGeometry(false);
}

} // namespace tav
