#pragma once

// tav::ToolItem: a scene object that draws no geometry of its own but acts on another object, its
// item. The item's Parent is the tool item, but the item is not among the tool item's children;
// the tool item owns it. The item is set through the undo command CommandObjectSetItem.

#include "Scene/SceneHistory.h"
#include "Scene/Tool.h"

namespace tav {

class ToolItem : public Tool {
public:
    // The base tool gets the four words with value 1.0 and the default flags. When an item is
    // given it becomes the item (recorded) and takes itemPivot as its pivot.
    ToolItem(const Shared<Element>& element, Tool* item, const mat34& itemPivot, const mat34& transform,
             const mat34& pivot, const MaterialWords& words);
    // Destroys the item with the tool item.
    ~ToolItem() override;

    int32_t type() const override;
    bool isGroup() const override;
    bool isItem(const Tool* tool) const override;

    // Removes the current item (recorded), then makes tool the item (recorded); answers tool.
    Tool* setItem(Tool* tool);

    Tool* item = nullptr;
};

class CommandObjectSetItem : public Command {
public:
    static constexpr int32_t Kind = 13;

    CommandObjectSetItem(ToolItem* owner, Tool* item);
    // The item joins the owner and takes its selection state.
    void redo() override;
    // The owner loses the item; an earlier item comes back through the commands of its removal.
    void undo() override;
    std::string name() const override;

    ToolItem* owner;
    Tool* item;
};

} // namespace tav
