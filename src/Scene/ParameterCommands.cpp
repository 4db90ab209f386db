/*
 * Implements the undo commands for object parameters as exchanges between a command and its tools.
 * Most constructors copy the current values, so they must run before the edit; afterwards each
 * swapValues call, from undo or redo alike, trades the stored values for the live ones. Commands
 * for a set of objects first let the base class gather the tools, then store one value per tool at
 * the same position. The element commands work differently: they are given the new element and put
 * it in place through apply, which leaves the old one in the command.
 */
#include "Scene/ParameterCommands.h"

#include "Scene/Base/Element.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"

#include <algorithm>
#include <utility>

namespace tav {

namespace {

bool recording() { return History::instance().isRecording(); }

} // namespace

// With recording off the list stays empty, so the derived constructors save nothing for a command
// that the history would destroy on push.
CommandChangeObjects::CommandChangeObjects(int32_t commandKind, const std::vector<Tool*>& objects)
    : ValueCommand(commandKind, false), objects(recording() ? objects : std::vector<Tool*>())
{
}

CommandChangeObjects::CommandChangeObjects(int32_t commandKind, int32_t pickId, bool links, bool sameParent,
                                           bool withChildren)
    : ValueCommand(commandKind, false)
{
    // This test also keeps other threads away from the static list below, because recording is off
    // outside the GUI thread.
    if (!recording())
        return;
    // One scratch list serves every collection; the command keeps an exact copy.
    static std::vector<Tool*> scratch;
    // Clearing keeps the capacity for the next collection, while the assignment to objects copies
    // only the elements.
    scratch.clear();
    Scene::instance().collectInstanceTools(scratch, pickId, links, sameParent, withChildren);
    objects = scratch;
}

CommandTransformObjects::CommandTransformObjects(const std::vector<Tool*>& moved) : CommandChangeObjects(Kind, moved)
{
    // The base constructor has already filled objects, so the saved values follow its order.
    saveTransforms();
}

CommandTransformObjects::CommandTransformObjects(int32_t pickId, bool links, bool sameParent, bool withChildren)
    : CommandChangeObjects(Kind, pickId, links, sameParent, withChildren)
{
    saveTransforms();
}

void CommandTransformObjects::saveTransforms()
{
    for (const Tool* tool : objects) {
        transforms.push_back(tool->transform);
        pivots.push_back(tool->pivot);
    }
}

void CommandTransformObjects::swapValues()
{
    // Position i must mean the same tool in all three lists, so objects must not be reordered or
    // changed after construction.
    for (size_t i = 0; i < objects.size(); ++i) {
        std::swap(objects[i]->transform, transforms[i]);
        std::swap(objects[i]->pivot, pivots[i]);
    }
}

std::string CommandTransformObjects::name() const { return "Transform Objects"; }

// The points are recorded here, before the drag moves them; the name is inherited, so the step is
// listed like any other transform.
CommandTransformControlPoints::CommandTransformControlPoints(const std::vector<Tool*>& moved,
                                                             const Shared<Element>& spline)
    : CommandTransformObjects(moved), controlPoints(spline)
{
}

void CommandTransformControlPoints::swapValues()
{
    // Tools and control points are exchanged together, so one step never leaves them in different
    // states.
    CommandTransformObjects::swapValues();
    controlPoints.exchange();
}

namespace {

// One value per object, in object order, and its exchange with the object's.
template <typename Value>
void saveObjectValues(const std::vector<Tool*>& objects, std::deque<Value>& saved, Value Tool::*field)
{
    for (const Tool* tool : objects)
        saved.push_back(tool->*field);
}

template <typename Value>
void swapObjectValues(const std::vector<Tool*>& objects, std::deque<Value>& saved, Value Tool::*field)
{
    // With speed 1 saved and 2 live, undo makes 1 live and keeps 2, and redo reverses that. Tools
    // must be distinct: for one listed twice, the second slot would still hold 1 after undo, and
    // redo would end by putting 1 back.
    for (size_t i = 0; i < objects.size(); ++i)
        std::swap(objects[i]->*field, saved[i]);
}

} // namespace

CommandConstrainRotationObjects::CommandConstrainRotationObjects(int32_t pickId, bool links, bool sameParent)
    : CommandChangeObjects(Kind, pickId, links, sameParent, false)
{
    saveObjectValues(objects, saved, &Tool::rotationConstraint);
}

void CommandConstrainRotationObjects::swapValues() { swapObjectValues(objects, saved, &Tool::rotationConstraint); }

std::string CommandConstrainRotationObjects::name() const { return "Constrain Rotation"; }

CommandConstrainTranslationObjects::CommandConstrainTranslationObjects(int32_t pickId, bool links, bool sameParent)
    : CommandChangeObjects(Kind, pickId, links, sameParent, false)
{
    saveObjectValues(objects, saved, &Tool::translationConstraint);
}

void CommandConstrainTranslationObjects::swapValues()
{
    swapObjectValues(objects, saved, &Tool::translationConstraint);
}

std::string CommandConstrainTranslationObjects::name() const { return "Constrain Translation"; }

CommandRotationMultiplierObjects::CommandRotationMultiplierObjects(int32_t pickId, bool links, bool sameParent)
    : CommandChangeObjects(Kind, pickId, links, sameParent, false)
{
    saveObjectValues(objects, saved, &Tool::rotationMultiplier);
}

void CommandRotationMultiplierObjects::swapValues() { swapObjectValues(objects, saved, &Tool::rotationMultiplier); }

std::string CommandRotationMultiplierObjects::name() const { return "Rotation Multiplier"; }

CommandMaterialObjects::CommandMaterialObjects(int32_t pickId, bool links, bool sameParent)
    : CommandChangeObjects(Kind, pickId, links, sameParent, false)
{
    saveObjectValues(objects, saved, &Tool::material);
}

void CommandMaterialObjects::swapValues() { swapObjectValues(objects, saved, &Tool::material); }

std::string CommandMaterialObjects::name() const { return "Objects Material"; }

CommandSpeedObjects::CommandSpeedObjects(int32_t pickId, bool links, bool sameParent)
    : CommandChangeObjects(Kind, pickId, links, sameParent, false)
{
    saveObjectValues(objects, saved, &Tool::speed);
}

void CommandSpeedObjects::swapValues() { swapObjectValues(objects, saved, &Tool::speed); }

std::string CommandSpeedObjects::name() const { return "Objects Speed"; }

CommandDelayObjects::CommandDelayObjects(int32_t pickId, bool links, bool sameParent)
    : CommandChangeObjects(Kind, pickId, links, sameParent, false)
{
    saveObjectValues(objects, saved, &Tool::delay);
}

void CommandDelayObjects::swapValues() { swapObjectValues(objects, saved, &Tool::delay); }

std::string CommandDelayObjects::name() const { return "Objects Delay"; }

CommandFlipNormalsObjects::CommandFlipNormalsObjects(int32_t pickId, bool links, bool sameParent)
    : CommandChangeObjects(Kind, pickId, links, sameParent, false)
{
}

void CommandFlipNormalsObjects::flipNormals()
{
    // The toggle is its own inverse, so no saved state is needed. A tool listed twice would be
    // toggled twice and end unchanged.
    for (Tool* tool : objects)
        tool->material.flags ^= Material::FlagFlipped;
}

std::string CommandFlipNormalsObjects::name() const { return "Flip Normals Objects"; }

CommandChangeObject::CommandChangeObject(int32_t commandKind, bool canMerge, Tool* object)
    : ValueCommand(commandKind, canMerge), object(object)
{
}

// Copies the material at once, so changed must not be null and must still have its old material.
CommandMaterialObject::CommandMaterialObject(Tool* changed, bool canMerge)
    : CommandChangeObject(Kind, canMerge, changed), saved(changed->material)
{
}

void CommandMaterialObject::swapValues() { std::swap(object->material, saved); }

bool CommandMaterialObject::sameTarget(Command* other)
{
    // Compares the tools and not their materials. When a run of edits to one tool merges, the
    // first command stays, with the material from before the run. The cast relies on canMerge
    // having compared the kinds.
    return static_cast<const CommandMaterialObject*>(other)->object == object;
}

std::string CommandMaterialObject::name() const { return "Objects Material"; }

CommandReplaceElement::CommandReplaceElement(Tool* tool, const Shared<Element>& newElement)
    : ValueCommand(Kind, false), element(newElement)
{
    // The release and the search for sharers both concern the current element, so they come before
    // apply puts in the new one.
    tool->releaseElementTemporary();
    if (tool->element())
        Scene::instance().findToolsUsingElement(tool->element(), tools);
    // A tool instanced several times is listed once per instance.
    std::vector<Tool*> unique;
    // Keeps the first place of each tool, so that apply sets each tool's element once.
    for (Tool* sharer : tools)
        if (std::find(unique.begin(), unique.end(), sharer) == unique.end())
            unique.push_back(sharer);
    // Adds the tool if the search did not list it, or was skipped for lack of an element; the list
    // is therefore never empty here.
    if (std::find(unique.begin(), unique.end(), tool) == unique.end())
        unique.insert(unique.begin(), tool);
    tools = std::move(unique);
    // Runs without asking whether recording is on, so the replacement takes effect even if the
    // history then discards the command.
    apply();
}

void CommandReplaceElement::apply()
{
    // One handle is enough for all tools because they share the same element. It is copied before
    // the loop gives the front tool another one. If A and B share X and the command holds Y, both
    // get Y and the command keeps X; the next call reverses this.
    Shared<Element> previous = tools.empty() ? Shared<Element>() : tools.front()->elementHandle;
    for (Tool* tool : tools)
        tool->setSharedElement(element);
    element = previous;
}

std::string CommandReplaceElement::name() const { return "Replace Element"; }

CommandUniqueElement::CommandUniqueElement(Tool* object, const Shared<Element>& privateCopy)
    : ValueCommand(Kind, false), object(object), element(privateCopy)
{
}

void CommandUniqueElement::apply()
{
    // The object's handle is saved before it is replaced, or the old element could not be put
    // back. After an odd number of calls the object has the private copy, after an even number its
    // earlier element.
    Shared<Element> previous = object->elementHandle;
    object->setSharedElement(element);
    element = previous;
}

std::string CommandUniqueElement::name() const { return "Unique Element"; }

} // namespace tav
