// The tool box canvas: presses, drags and wheel turns that move, turn and scale the preview, the
// transform buttons, and how a part box's tool and transform are carried into the main tool that a
// creation mode builds from it.

#include "Communicate.h"
#include "KeyboardState.h"
#include "Math/Rotation.h"
#include "OpenGL/ToolViews/CommandsToolView.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Elements/AxisSection.h"
#include "Scene/Elements/Curve/UCurve.h"
#include "Scene/Elements/Mesh/Hull/MeshFromPoints.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/Array/ToolItem.h"

#include <algorithm>
#include <memory>

namespace tav {

namespace {

// The smallest preview scale a wheel turn leaves.
constexpr double MIN_PREVIEW_SCALE = 0.00001;
// Shift divides canvas moves, turns and wheel steps by this.
constexpr double CANVAS_FINE_DIVISOR = 10.0;
// Pixels of a turning drag per radian.
constexpr double CANVAS_PIXELS_PER_RADIAN = 100.0;

void pushTransformCommand(ToolView* view, bool mergeable)
{
    History::instance().pushCommand(std::make_unique<CommandSetActiveToolTransform>(view, mergeable));
}

// The point sets that Hull and SolidDraw build from: the item tool's points in the point-set frame
// of the item slot, given to the main tool's and the draw tool's elements.
void rebuildPointSets(const Tool& item)
{
    Element* element = item.element();
    if (!element)
        return;
    const std::vector<vec3> points = element->pointList(pointSetCreationFrame());
    for (Tool* target : {mainToolSlot.tool, drawTool})
        if (auto* pointSet = target ? dynamic_cast<MeshFromPoints*>(target->element()) : nullptr)
            pointSet->setPoints(points);
}

bool isPointSetMode(int32_t mode) { return mode == CreationHull || mode == CreationSolidDraw; }

// The modes whose main tool is a tool item laid along the Axis box's curve or a drawn one.
bool isToolItemMode(int32_t mode) { return isItemCreationMode(mode) && !isPointSetMode(mode); }

// The modes whose main element is a swept shape taking the Axis box's curve.
bool isSweptAxisMode(int32_t mode)
{
    return (mode >= CreationTorus && mode <= CreationHelix) || mode == CreationTube || mode == CreationSolidTube;
}

// The main tool's swept shape, or null.
AxisSection* mainSweptShape()
{
    return mainToolSlot.tool ? dynamic_cast<AxisSection*>(mainToolSlot.tool->element()) : nullptr;
}

void propagateItem(Tool& item)
{
    Tool* main = mainToolSlot.tool;
    if (isPointSetMode(creationMode)) {
        rebuildPointSets(item);
    } else if (isToolItemMode(creationMode)) {
        auto* holder = dynamic_cast<ToolItem*>(main);
        if (!holder)
            return;
        Tool* copy = holder->setItem(item.duplicate(false));
        if (copy)
            copy->pivot = transformTimesMatrix3(itemToolSlot.transform, quarterTurnY);
    }
}

void propagateAxis(const Tool& axis)
{
    Tool* main = mainToolSlot.tool;
    Element* element = main->element();
    if (isSweptAxisMode(creationMode)) {
        if (AxisSection* swept = mainSweptShape()) {
            swept->setAxisCurve(axis.elementHandle);
            swept->normOffset = axis.element()->normOffset;
            swept->normScale = axis.element()->normScale;
        }
    } else if (isToolItemMode(creationMode) && isAxisCreationMode(creationMode) && element) {
        if (element->Type() == ElementKindCurve)
            main->setSharedElement(axis.elementHandle);
        else if (element->Type() == ElementKindUCurve)
            main->setSharedElement(Shared<Element>(new UCurve(curveHandleOf(axis.elementHandle), 0.0f)));
    }
}

void propagateSection(const Tool& section)
{
    if (!isSectionCreationMode(creationMode))
        return;
    if (AxisSection* swept = mainSweptShape())
        swept->setSectionCurve(section.elementHandle);
}

} // namespace

// ---- canvas input ------------------------------------------------------------------------------

void ToolView::mousePress(int button)
{
    if (!activeTool || isDrawCreation())
        return;
    if (!inToolBox || ActStruct::instance().current != ActionPick || button != 1)
        return;
    ToolView* target = currentToolView;
    Communicate& bus = Communicate::instance();
    if (target) {
        const bool curveBox = target->kind == ToolViewAxis || target->kind == ToolViewSection;
        if (curveBox && !activeTool->isSingleCurve())
            bus.log("Only simple curves allowed!", Communicate::Error);
        else
            target->ReceiveSimpleTool(0, true, activeTool, storedMatrix());
    }
    emit bus.unpick();
}

void ToolView::mouseRelease(int)
{
    if (inToolBox && activeTool && !isDrawCreation())
        dragCommandPushed = false;
}

void ToolView::mouseDrag(float dx, float dy, bool rotate)
{
    if (dx == 0.0f && dy == 0.0f)
        return;
    if (ActStruct::instance().current != ActionPick && !dragCommandPushed) {
        dragCommandPushed = true;
        pushTransformCommand(this, false);
    }
    const double fine = keyboardState.held(KeyShift) ? CANVAS_FINE_DIVISOR : 1.0;
    const double x = dx / fine, y = dy / fine;
    if (rotate && keyboardState.held(KeyAlt))
        camera.rotateBy(0.0, 0.0, -x / CANVAS_PIXELS_PER_RADIAN);
    else if (rotate)
        camera.rotateBy(y / CANVAS_PIXELS_PER_RADIAN, x / CANVAS_PIXELS_PER_RADIAN, 0.0);
    else
        camera.position += dvec3(x, -y, 0.0);
    applyPreviewTransform();
    markChanged();
}

void ToolView::mouseWheel(float delta)
{
    if (delta == 0.0f || !inToolBox || !activeTool || isDrawCreation())
        return;
    pushTransformCommand(this, true);
    const double step = keyboardState.held(KeyShift) ? delta / CANVAS_FINE_DIVISOR : delta;
    const double factor = 1.0 - step / 10.0;
    camera.scale = std::max(camera.scale * factor, MIN_PREVIEW_SCALE);
    camera.position = camera.position * factor;
    applyPreviewTransform();
    markChanged();
}

void ToolView::resetTransform(bool centre)
{
    if (!activeTool || isDrawCreation())
        return;
    pushTransformCommand(this, true);
    camera.orientation = dmat3();
    camera.position = dvec3();
    camera.scale = 1.0;
    camera.yaw = 0.0;
    camera.pitch = 0.0;
    if (centre)
        camera.position = -activeTool->transform.translation() * previewWidth();
    applyPreviewTransform();
    markChanged();
}

void ToolView::applyTransform(const dmat3& M)
{
    if (!activeTool || isDrawCreation())
        return;
    pushTransformCommand(this, false);
    camera.orientation *= M;
    applyPreviewTransform();
    markChanged();
}

// ---- carrying the part boxes into the main tool ------------------------------------------------

void ToolView::applyPreviewTransform()
{
    const mat34 P = camera.previewMatrix(previewWidth());
    switch (kind) {
    case ToolViewTool: mainToolSlot.transform = P; break;
    case ToolViewItem:
        itemToolSlot.transform = P;
        if (!mainToolSlot.tool)
            break;
        // A tool item that was loaded without its item holds none: only a held one is placed.
        if (Tool* item = mainToolSlot.tool->heldItem()) {
            item->pivot = transformTimesMatrix3(P, quarterTurnY);
            markToolBoxChanged();
        } else if (isItemCreationMode(creationMode) && itemToolSlot.tool) {
            rebuildPointSets(*itemToolSlot.tool);
        }
        break;
    case ToolViewSection: {
        const mat34 T = sectionToolSlot.tool ? composeTransforms(sectionToolSlot.tool->localMatrix(), P) : P;
        sectionToolSlot.transform = T;
        if (mainToolSlot.tool && (isSectionCreationMode(creationMode) && creationMode != CreationRevolutionDraw)) {
            if (AxisSection* swept = mainSweptShape()) {
                swept->sectionTransform = T;
                swept->touch();
            }
        }
        markToolBoxChanged();
        break;
    }
    case ToolViewAxis: axisToolSlot.transform = P; break;
    default: break;
    }
    emit hasChanged(1);
}

void ToolView::propagateToMainTool()
{
    const ToolBoxSlot* slot = toolBoxSlot(kind);
    if (!mainToolSlot.tool || !slot || !slot->tool)
        return;
    // The axis and section of a swept shape or tool item are curves: a box holding any other tool
    // (the SDF map, which a curve box's palette offers too) leaves the main tool as it is.
    switch (kind) {
    case ToolViewItem: propagateItem(*slot->tool); break;
    case ToolViewAxis:
        if (slot->tool->isSingleCurve())
            propagateAxis(*slot->tool);
        break;
    case ToolViewSection:
        if (slot->tool->isSingleCurve())
            propagateSection(*slot->tool);
        break;
    default: return;
    }
    markToolBoxChanged();
}

} // namespace tav
