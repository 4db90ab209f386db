#include "Scene/Tools/Array/ToolItem.h"

#include "Scene/SceneFileVersion.h"
#include "Scene/ToolHierarchyCommands.h"

namespace tav {

ToolItem::ToolItem(const Shared<Element>& element, Tool* item, const mat34& itemPivot, const mat34& transform,
                   const mat34& pivot, const MaterialWords& words)
    : Tool(element, transform, pivot, Material::withFlagsAndValue(words, Material::DEFAULT_FLAGS, 1.0f))
{
    if (item) {
        setItem(item);
        item->pivot = itemPivot;
    }
}

ToolItem::~ToolItem()
{
    if (item) {
        item->Parent = nullptr;
        delete item;
    }
}

int32_t ToolItem::type() const { return TypeToolItem; }

bool ToolItem::isGroup() const { return true; }

bool ToolItem::isItem(const Tool* tool) const { return item && tool == item; }

Tool* ToolItem::setItem(Tool* tool)
{
    // Removing the current item to set it again would hand it to its delete command.
    if (tool && tool == item)
        return tool;
    if (item)
        item->remove();
    if (!tool)
        return nullptr;
    applyAndRecord(std::make_unique<CommandObjectSetItem>(this, tool));
    return tool;
}

mat34 floatTransformToDouble(const float f[16])
{
    const bool rowByRow = sceneFileVersion > 20161025;
    mat34 m;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i)
            m[3 * k + i] = double(rowByRow ? f[4 * i + k] : f[4 * k + i]);
    return m;
}

CommandObjectSetItem::CommandObjectSetItem(ToolItem* owner, Tool* item) : Command(Kind), owner(owner), item(item) {}

void CommandObjectSetItem::redo()
{
    item->Parent = owner;
    item->setSelectedFlag(owner->isSelected());
    owner->item = item;
    Command::redo();
}

void CommandObjectSetItem::undo()
{
    owner->item = nullptr;
    item->Parent = nullptr;
    Command::undo();
}

std::string CommandObjectSetItem::name() const { return "Set Item"; }

} // namespace tav
