// The operations of tav::Tool that hand over to its element. Without element they answer false,
// null or an empty handle.

#include "Scene/ToolTree/Tool.h"

#include "Communicate.h"
#include "OpenGL/Input/Gesture.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/Element.h"

namespace tav {

Shared<Element>& Tool::setSharedElement(const Shared<Element>& element)
{
    elementHandle = element;
    return elementHandle;
}

bool Tool::releaseElementTemporary() { return element() && element()->releaseTemporary(); }

Shared<Element> Tool::curveElement()
{
    if (!element())
        return Shared<Element>();
    if (isCurveKind(element()->Type()))
        return elementHandle;
    return element()->axisCurve();
}

Box Tool::boundingBox(bool)
{
    if (!element())
        return Box(dvec3(-0.1, -0.1, -0.1), dvec3(0.1, 0.1, 0.1));
    return element()->normalizedBoundingBox();
}

bool Tool::hasControlPoints(int index) { return element() && element()->hasControlPoints(index); }

void Tool::drawControlPoints(const mat34& world, const ControlPointDraw& draw)
{
    if (element())
        element()->drawControlPoints(world, draw);
}

// The element works in its own frame: M taken from the tool's frame into it.
static mat34 inElementFrame(const mat34& transform, const mat34& M)
{
    mat34 result = transform;
    result *= M;
    result *= mat34Inverse(transform);
    return result;
}

bool Tool::controlPointQuery(int index, const mat34& M)
{
    return hasControlPoints(index) && element()->controlPointQuery(index, inElementFrame(transform, M));
}

bool Tool::moveControlPoint(int index, const mat34& M)
{
    return element() && element()->moveControlPoint(index, inElementFrame(transform, M));
}

bool Tool::setControlPointValue(int index, double value)
{
    return hasControlPoints(index) && element()->setControlPointValue(index, value);
}

void Tool::applyStroke(const std::deque<Sculptor*>& strokes)
{
    if (isBiTool() || !element() || strokes.empty())
        return;
    const Sculptor& first = *strokes.front();
    if (ActStruct::instance().isStampAction(first.action) && !Rendering::instance().Alpha) {
        // Once a stroke: the user learns why the surface does not change.
        if (first.isBegin())
            Communicate::instance().log("A stamp needs a stamp image: capture one with Capture Alpha or load one "
                                        "into the Alpha box.",
                                        Communicate::Warning);
        return;
    }
    element()->stroke(strokes);
}

} // namespace tav
