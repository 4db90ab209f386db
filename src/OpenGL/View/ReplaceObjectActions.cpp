/*
 * Exchanges the element a tool shows for another and records the change in the history. Clay and
 * the two cloth kinds go through replaceObjectElement first, which bakes the tool, and the element
 * found afterwards is converted and swapped in. Sprites and decals skip the bake and take over
 * just a texture. makeElementUnique instead gives one tool its own copy of an element. Callers
 * should carry on with the returned tool, since baking may put a new one in place of the old.
 */
#include "OpenGL/View/ReplaceObjectActions.h"

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Element.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Elements/AxisSection.h"
#include "Scene/Elements/Decal.h"
#include "Scene/Elements/Mesh/Cloth/SimCloth.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Cloth/Cloth.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Sprite.h"
#include "Scene/GroupedEdits.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/ParameterCommands.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"

#include <memory>

namespace tav {

namespace {

// The element takes the place of the tool's element in every tool that shares it.
void replaceSharedElement(Tool* tool, Element* element)
{
    History::instance().pushCommand(std::make_unique<CommandReplaceElement>(tool, Shared<Element>(element)));
}

void endViewInteraction(GLView& view)
{
    view.redraw = 1;
    view.resetInteraction();
}

template <class Convert>
Tool* replaceObjectThroughMesh(GLView& view, Tool* tool, bool hierarchy, Convert convert)
{
    // Opened before replaceObjectElement opens its own group, so the bake and the conversion are
    // both recorded inside this one.
    HistoryGroup group("Replace Object");
    Tool* replacement = replaceObjectElement(view, tool, hierarchy);
    if (replacement && replacement->element())
        replaceSharedElement(replacement, convert(replacement->element()));
    return replacement;
}

// A sprite (or decal) showing the same image, its other settings the defaults.
template <class Kind>
Tool* replaceObjectWithImage(Tool* tool)
{
    // A null tool or an element that is not a Sprite returns the tool unchanged, with nothing
    // recorded.
    const auto* source = tool ? dynamic_cast<const Sprite*>(tool->element()) : nullptr;
    if (!source)
        return tool;
    HistoryGroup group("Replace Object");
    auto* image = new Kind();
    image->texture = source->texture;
    replaceSharedElement(tool, image);
    return tool;
}

// The element's copy of the part: the whole, or a swept shape with its own axis or section.
Element* uniqueCopy(Element& element, int32_t part)
{
    if (part == 0) {
        Element* copy = element.clone();
        // A clone that is the element itself counts as no copy, and makeElementUnique then reports
        // false.
        return copy != &element ? copy : nullptr;
    }
    auto* swept = dynamic_cast<AxisSection*>(&element);
    if (!swept || (part != 1 && part != 2))
        return nullptr;
    // Part 1 passes false and part 2 passes true; a part such as 3 has already returned null.
    return swept->copyWithOwnCurve(part == 2);
}

} // namespace

// The tool must not be null. What bakeChildren returns picks the route: null stops with no
// replacement, the same tool gets its element swapped in place, and a different tool takes over
// the old one's position in the tree.
Tool* replaceObjectElement(GLView& view, Tool* tool, bool hierarchy)
{
    HistoryGroup group("Replace Object");
    Mesh* baked = nullptr;
    Tool* replacement = tool->bakeChildren(Rendering::instance().Groups, hierarchy, baked);
    if (!replacement)
        return nullptr;
    Scene& scene = Scene::instance();
    if (replacement == tool) {
        // An element that is already a Mesh is kept, but the view's interaction is still reset
        // below.
        if (tool->element()->Type() != ElementKindMesh) {
            replaceSharedElement(tool, baked);
            scene.rebuildInstances(true, false);
        }
    } else {
        // The old tool supplies the parent and the children to move, so its deletion has to come
        // last.
        replacement->setParentWithHistory(tool->Parent, mat34());
        if (!hierarchy)
            moveChildrenToParent(tool, replacement);
        deleteObjectWithHistory(tool);
        scene.rebuildInstances(true, false);
    }
    endViewInteraction(view);
    return replacement;
}

Tool* replaceObjectWithClay(GLView& view, Tool* tool, bool hierarchy)
{
    return replaceObjectThroughMesh(view, tool, hierarchy, [](Element* e) -> Element* { return convertToClay(e); });
}

Tool* replaceObjectWithCloth(GLView& view, Tool* tool, bool hierarchy)
{
    return replaceObjectThroughMesh(view, tool, hierarchy, [](Element* e) -> Element* { return convertToCloth(e); });
}

Tool* replaceObjectWithSimCloth(GLView& view, Tool* tool, bool hierarchy)
{
    return replaceObjectThroughMesh(view, tool, hierarchy,
                                    [](Element* e) -> Element* { return convertToSimCloth(e); });
}

Tool* replaceObjectWithSprite(GLView&, Tool* tool) { return replaceObjectWithImage<Sprite>(tool); }

Tool* replaceObjectWithDecal(GLView&, Tool* tool) { return replaceObjectWithImage<Decal>(tool); }

bool makeElementUnique(GLView& view, Tool* tool, int32_t part)
{
    Element* element = tool ? tool->element() : nullptr;
    Element* copy = element ? uniqueCopy(*element, part) : nullptr;
    // A null tool, a missing element or a part that cannot be copied ends here, before the history
    // or the view is touched.
    if (!copy)
        return false;
    tool->releaseElementTemporary();
    auto command = std::make_unique<CommandUniqueElement>(tool, Shared<Element>(copy));
    // Applied before the push, because the move leaves this pointer empty.
    command->apply();
    History::instance().pushCommand(std::move(command));
    endViewInteraction(view);
    return true;
}

} // namespace tav
