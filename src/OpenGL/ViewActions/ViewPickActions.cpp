// An object, or one connected component or patch of its mesh, picked into the current tool box
// ("Pick Object"): the view's Pick action, and the object panel's " Component" and " Patch"
// entries.

#include "OpenGL/ViewActions/ViewActionHandlers.h"

#include "Communicate.h"
#include "KeyboardState.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/ToolTree/Tool.h"

namespace tav {

namespace {

// The faces of the picked component or patch of a plain mesh as a new mesh, with their edge
// attributes for a mesh that has them; null for any other element.
Mesh* extractedPart(const Tool& tool, const ViewPick& pick, int32_t kind)
{
    const Element* element = tool.element();
    if (!element || element->Type() != ElementKindMesh)
        return nullptr;
    const auto& mesh = static_cast<const Mesh&>(*element);
    const bool component = kind == PickIntoBoxComponent;
    const int32_t index = component ? pick.componentPatchFace[0] : pick.componentPatchFace[1];
    switch (mesh.getDataType()) {
    case 0: return component ? mesh.extractComponent(index) : mesh.extractPatch(index);
    case 1: return component ? mesh.extractComponentWithAttributes(index) : mesh.extractPatchWithAttributes(index);
    default: return nullptr;
    }
}

// The tool boxes of the swept shapes' axis and section take single curves only.
bool acceptsObject(const ToolView& box, const Tool& object)
{
    return (box.kind != ToolViewAxis && box.kind != ToolViewSection) || object.isSingleCurve();
}

} // namespace

bool pickObjectIntoToolBox(GLView& view, Tool* tool, int32_t kind)
{
    Communicate& bus = Communicate::instance();
    ToolView* box = currentToolView ? currentToolView : toolViewOfKind(ToolViewTool);
    Tool* object = tool;
    bool clone = true;
    if (tool && kind == PickIntoBoxObject) {
        if (tool->isSnake() && !Rendering::instance().Groups && tool->heldItem())
            object = tool->heldItem();
    } else if (tool) {
        Mesh* part = extractedPart(*tool, view.currentPick, kind);
        object = part ? new Tool(Shared<Element>(part), mat34(), mat34(), tool->material) : nullptr;
        clone = false;
    }
    if (!object || !box) {
        emit bus.unpick();
        return false;
    }
    {
        HistoryGroup group("Pick Object");
        if (acceptsObject(*box, *object)) {
            box->ReceiveSimpleTool(0, clone, object, mat34());
            if (!keyboardState.held(KeyControl))
                box->resetTransform(false);
        } else {
            bus.log("Object is invalid for current tool box! Added to custom tools.", Communicate::Error);
            registerCustomTool(clone, object, mat34(), false);
        }
    }
    emit bus.unpick();
    ActStruct& actions = ActStruct::instance();
    if (actions.selected == ActionDraw)
        actions.selected = ActionInsert;
    return true;
}

void finishPickAction(GLView& view, bool release)
{
    if (!release)
        return;
    if (Tool* picked = releasedObject(view))
        pickObjectIntoToolBox(view, picked, PickIntoBoxObject);
    returnToIdle();
}

} // namespace tav
