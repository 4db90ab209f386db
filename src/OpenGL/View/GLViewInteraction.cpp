// The view's running interaction: its end, which every cancel and finish path goes through, its
// finish when the window closes, the per-frame key step (Escape cancels, Ctrl+Z takes back a drawn
// point, Tab and Ctrl set control-point types, Enter commits a drawing, and held keys choose the
// idle action's variant), and the end-of-frame release of an ended interaction.

#include "OpenGL/View/GLView.h"

#include "KeyboardState.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/ToolViews/DrawTool.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/ViewActions/ActionVariants.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/Element.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"

#include <memory>

namespace tav {

namespace {

bool inRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

bool firstButtonDown() { return pointerState.held(0); }

// The third button went down at this sample: a cancel by that button also takes back the step.
bool thirdButtonPressed() { return pointerState.wentDown(2); }

// Sculpt and paint strokes that Escape leaves running, and those it ends by dropping what the
// element computed for them; the others it cancels through the history.
bool keepsRunningOnEscape(int32_t code) { return code == 40 || code == 43 || code == 46; }
bool endsByInvalidating(int32_t code)
{
    return code == 41 || code == 42 || code == 44 || code == 45 || code == 47 || code == 48 || inRange(code, 50, 53)
        || inRange(code, 65, 67);
}

VariantObject variantObject(const Tool* object)
{
    if (!object)
        return VariantObject::None;
    if (object->isBone())
        return VariantObject::Bone;
    const Element* element = object->element();
    return element && element->Type() == ElementKindSpline ? VariantObject::Spline : VariantObject::Other;
}

// The digit keys choose variants only while the GUI leaves the keys to the view.
bool digitHeld(int digit) { return !keyboardState.guiTextInput && keyboardState.held('0' + digit); }

} // namespace

void GLView::resetInteraction()
{
    if (ActStruct::isToolAction(ActStruct::instance().selected))
        clearPick();
    ctrlVariantChosen = 0;
    gesture.clear(drawMode == DrawSpline, true);
    interacting = 0;
    History& history = History::instance();
    if (drawTool) {
        // The step takes the draw tool over: undone, the drawing has its tool again.
        history.pushCommand(std::make_unique<CommandResetDrawTool>());
        history.closeGroup();
    }
    if (!pendingUndo.empty()) {
        if (thirdButtonPressed())
            history.undoLast();
        pendingUndo.clear();
    }
    interactionEnded = 1;
}

void GLView::finishPendingAction()
{
    if (interacting)
        cancelObjectInteraction();
}

void GLView::cancelElementInteraction()
{
    ActStruct& actions = ActStruct::instance();
    const int32_t code = actions.current;
    if (keepsRunningOnEscape(code))
        return;
    if (endsByInvalidating(code)) {
        if (Element* element = currentObject ? currentObject->element() : nullptr)
            element->invalidate();
    } else {
        // The cancelled stroke's step comes off the history at once.
        History& history = History::instance();
        if (history.enabled && history.last()) {
            const Command* newest = history.last();
            runViewAction(*this, true);
            if (history.last() != newest) {
                history.undoLast();
                history.dropLastCommand();
            }
        }
    }
    resetInteraction();
    if (firstButtonDown())
        actions.current = ActionIdle;
}

void GLView::cancelObjectInteraction()
{
    Scene::instance().clearInstanceLists();
    ActStruct& actions = ActStruct::instance();
    if (!isObjectAction(actions.selected))
        return;
    History& history = History::instance();
    if (actions.selected == ActionDraw && !gesture.picks.empty() && !gesture.hasNoStrokes()) {
        // A drawing keeps what was drawn: the stroke ends and its geometry stays.
        gesture.clear(drawMode == DrawSpline, false);
        applyStrokeGeometry(false);
        history.closeGroup();
        history.dropLastCommand();
        return;
    }
    if (!pendingUndo.empty())
        history.undoLast();
    resetInteraction();
    if (actions.current == ActionDraw)
        history.dropLastCommand();
    if (firstButtonDown())
        actions.current = ActionIdle;
}

void GLView::dropLastDrawnPoint()
{
    size_t points = gesture.picks.size() + gesture.totalStrokePicks();
    if (points <= 1) {
        resetInteraction();
        return;
    }
    if (gesture.hasNoStrokes()) {
        gesture.picks.pop_back();
        interacting = uint8_t(gesture.picks.size());
        return;
    }
    std::vector<ViewPick>& last = gesture.strokes.back().picks;
    if (!last.empty())
        last.pop_back();
    if (last.empty())
        gesture.strokes.pop_back();
    applyStrokeGeometry(false);
    if (gesture.hasNoStrokes())
        interacting = uint8_t(gesture.picks.size() + 1);
}

void GLView::setLastPointType()
{
    std::vector<ViewPick>& last = gesture.strokes.back().picks;
    if (drawMode == DrawControl && keyboardState.tabPressed) {
        if (!last.empty())
            last.back().controlType = controlPointType;
        applyStrokeGeometry(false);
    } else if (drawMode == DrawSpline) {
        if (!last.empty())
            last.back().controlType = keyboardState.held(KeyControl) ? 0 : 2;
        applyStrokeGeometry(false);
    }
}

void GLView::processKeyState()
{
    ActStruct& actions = ActStruct::instance();
    if (keyboardState.escapePressed) {
        if (actions.selected == ActionPick)
            actions.setAction(actions.previous);
        if (interacting) {
            if (isObjectAction(actions.current))
                cancelObjectInteraction();
            else if (actions.current <= LAST_ELEMENT_ACTION)
                cancelElementInteraction();
        }
    }
    const bool drawing = actions.current == ActionDraw;
    if (keyboardState.strokeUndoPressed && interacting && !firstButtonDown() && drawing)
        dropLastDrawnPoint();
    if (interacting && firstButtonDown() && drawing && !gesture.hasNoStrokes())
        setLastPointType();
    if (drawMode != DrawStroke && keyboardState.enterPressed && interacting && !firstButtonDown() && drawing)
        commitDrawTool(false);
    if (interacting)
        return;
    applyActionVariant();
}

void GLView::applyActionVariant()
{
    ActStruct& actions = ActStruct::instance();
    ActionVariantInput in;
    in.selected = actions.selected;
    in.current = actions.current;
    in.lastTool = actions.lastTool;
    in.ctrl = keyboardState.held(KeyControl);
    in.shift = keyboardState.held(KeyShift);
    in.space = keyboardState.held(KeySpace);
    for (int digit = 1; digit <= 5; ++digit)
        in.digits[size_t(digit)] = digitHeld(digit);
    in.creationMode = creationMode;
    in.alternateAddMode = actions.alternateAddMode;
    if (const Tool* tool = toolBoxTool()) {
        in.toolBoxGear = tool->isGear();
        in.toolBoxConstraint = tool->isConstraint();
        in.toolBoxBiTool = tool->isBiTool();
    }
    in.currentObject = variantObject(currentObject);
    in.buttonDown = firstButtonDown();
    if (currentPick.hit && currentPick.tool && currentPick.tool->element())
        in.pickedElementKind = currentPick.tool->element()->Type();

    ActionVariant state;
    state.current = actions.current;
    state.ctrlVariant = ctrlVariantChosen != 0;
    state.selectionLevel = actions.selectionLevel;
    state.spaceHeld = spaceHeld != 0;
    state = actionVariant(in, state);
    actions.current = state.current;
    actions.selectionLevel = state.selectionLevel;
    ctrlVariantChosen = state.ctrlVariant;
    spaceHeld = state.spaceHeld;
}

void GLView::consumeInteractionEnd() { interactionEnded = 0; }

} // namespace tav
