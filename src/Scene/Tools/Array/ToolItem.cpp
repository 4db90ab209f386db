#include "Scene/Tools/Array/ToolItem.h"

#include "Assert.h"
#include "Scene/ToolTree/ToolHierarchyCommands.h"

#include <memory>

namespace tav {

ToolItem::ToolItem(const Shared<Element>& element, Tool* item, const mat34& itemPivot, const mat34& toolTransform,
                   const mat34& toolPivot, const MaterialWords& words)
    : Tool(element, toolTransform, toolPivot, Material::withFlagsAndValue(words, Material::DEFAULT_FLAGS, 1.0f))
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

void ToolItem::detachItem() { applyAndRecord(std::make_unique<CommandObjectRemItem>(this)); }

Tool* ToolItem::heldItem() const { return item; }

std::deque<Tool*> ToolItem::explode() { return {}; }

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

CommandObjectRemItem::CommandObjectRemItem(ToolItem* owner) : Command(Kind), owner(owner)
{
    TAV_ASSERT(owner->hasItem());
}

void CommandObjectRemItem::redo()
{
    item = owner->item;
    owner->item = nullptr;
    if (item)
        item->Parent = nullptr;
    Command::redo();
}

void CommandObjectRemItem::undo()
{
    owner->item = item;
    if (item)
        item->Parent = owner;
    Command::undo();
}

std::string CommandObjectRemItem::name() const { return "Rem Item"; }

} // namespace tav
