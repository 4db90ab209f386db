// The view's brush settings: the one brush size of all actions and the force of the current
// action's brush.

#include "OpenGL/View/GLView.h"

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

} // namespace tav
