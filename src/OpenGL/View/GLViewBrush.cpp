// The view's brush settings: the one brush size of all actions and the force of the current
// action's brush.

#include "OpenGL/View/GLView.h"

#include "OpenGL/Input/PointerState.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/BrushProperties.h"

#include <algorithm>

namespace tav {

namespace {

// value within [lowest, highest]; a value that is not a number gives lowest.
float clampedOrLowest(float value, float lowest, float highest)
{
    return value >= lowest ? std::min(value, highest) : lowest;
}

} // namespace

void GLView::setBrushSize(float size)
{
    brushSize = clampedOrLowest(size, MIN_BRUSH_SIZE, MAX_BRUSH_SIZE);
    redraw = 1;
    lastBrushSize = brushSize;
}

void GLView::setBrushStrength(float strength)
{
    brushPropertiesForAction(ActStruct::instance().current)->force = clampedOrLowest(strength, 0.0f, 1.0f);
    redraw = 1;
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
    brushStrokePending = 1;
}

void GLView::setBrushElevation(float elevation)
{
    const ActStruct& actions = ActStruct::instance();
    brushPropertiesForAction(actions.current)->elevation = clampedOrLowest(elevation, -1.0f, 1.0f);
    if (pointerState.held(0) && drawing && interacting && actions.current == ActionDraw) {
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

} // namespace tav
