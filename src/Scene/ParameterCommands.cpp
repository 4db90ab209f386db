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

CommandChangeObjects::CommandChangeObjects(int32_t commandKind, const std::vector<Tool*>& objects)
    : ValueCommand(commandKind, false), objects(recording() ? objects : std::vector<Tool*>())
{
}

CommandTransformObjects::CommandTransformObjects(const std::vector<Tool*>& moved) : CommandChangeObjects(Kind, moved)
{
    for (const Tool* tool : objects) {
        transforms.push_back(tool->transform);
        pivots.push_back(tool->pivot);
    }
}

void CommandTransformObjects::swapValues()
{
    for (size_t i = 0; i < objects.size(); ++i) {
        std::swap(objects[i]->transform, transforms[i]);
        std::swap(objects[i]->pivot, pivots[i]);
    }
}

std::string CommandTransformObjects::name() const { return "Transform Objects"; }

namespace {

std::vector<Tool*> toolsAtPick(int32_t pickId, bool links, bool sameParent)
{
    std::vector<Tool*> tools;
    if (recording())
        Scene::instance().collectInstanceTools(tools, pickId, links, sameParent, false);
    return tools;
}

} // namespace

CommandMaterialObjects::CommandMaterialObjects(int32_t pickId, bool links, bool sameParent)
    : CommandChangeObjects(Kind, toolsAtPick(pickId, links, sameParent))
{
    for (const Tool* tool : objects)
        saved.push_back(tool->material);
}

void CommandMaterialObjects::swapValues()
{
    for (size_t i = 0; i < objects.size(); ++i)
        std::swap(objects[i]->material, saved[i]);
}

std::string CommandMaterialObjects::name() const { return "Objects Material"; }

CommandChangeObject::CommandChangeObject(int32_t commandKind, bool canMerge, Tool* object)
    : ValueCommand(commandKind, canMerge), object(object)
{
}

CommandMaterialObject::CommandMaterialObject(Tool* changed, bool canMerge)
    : CommandChangeObject(Kind, canMerge, changed), saved(changed->material)
{
}

void CommandMaterialObject::swapValues() { std::swap(object->material, saved); }

bool CommandMaterialObject::sameTarget(Command* other)
{
    return static_cast<const CommandMaterialObject*>(other)->object == object;
}

std::string CommandMaterialObject::name() const { return "Objects Material"; }

CommandReplaceElement::CommandReplaceElement(Tool* tool, const Shared<Element>& newElement)
    : ValueCommand(Kind, false), element(newElement)
{
    tool->releaseElementTemporary();
    if (tool->element())
        Scene::instance().findToolsUsingElement(tool->element(), tools);
    // A tool instanced several times is listed once per instance.
    std::vector<Tool*> unique;
    for (Tool* sharer : tools)
        if (std::find(unique.begin(), unique.end(), sharer) == unique.end())
            unique.push_back(sharer);
    if (std::find(unique.begin(), unique.end(), tool) == unique.end())
        unique.insert(unique.begin(), tool);
    tools = std::move(unique);
    apply();
}

void CommandReplaceElement::apply()
{
    Shared<Element> previous = tools.empty() ? Shared<Element>() : tools.front()->elementHandle;
    for (Tool* tool : tools)
        tool->setSharedElement(element);
    element = previous;
}

std::string CommandReplaceElement::name() const { return "Replace Element"; }

} // namespace tav
