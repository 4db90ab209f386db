#pragma once

// tav::ToolItem: a scene object that draws no geometry of its own but acts on another object, its
// item. The item's Parent is the tool item, but the item is not among the tool item's children;
// the tool item owns it. The item is set through the undo command CommandObjectSetItem.

#include "Scene/History/SceneHistory.h"
#include "Scene/ToolTree/Tool.h"

namespace tav {

class Curve;

class ToolItem : public Tool {
public:
    // The base tool gets the four words with value 1.0 and the default flags. When an item is
    // given it becomes the item (recorded) and takes itemPivot as its pivot.
    ToolItem(const Shared<Element>& element, Tool* item, const mat34& itemPivot, const mat34& toolTransform,
             const mat34& toolPivot, const MaterialWords& words);
    // Destroys the item with the tool item.
    ~ToolItem() override;

    int32_t type() const override;
    bool isGroup() const override;
    bool isItem(const Tool* tool) const override;

    // A tool item of this class sharing the element, without item; linked to this one.
    Tool* clone(bool select, const mat34& toolTransform, const mat34& toolPivot) override;
    // The base copy; a copy-marked item comes along: the copy this copy operation already made of
    // it, else a new copy of its subtree.
    void copyAttributesTo(bool select, Tool& target, bool link) override;
    void setCopyMark(bool mark) override;
    // The item goes first, each removal recorded, so one undo of the group brings both back.
    void remove() override;
    void unlink(bool recursive) override;
    // The item follows the selection, except while this tool item's links are still stream
    // indices (it is being loaded).
    void setSelectedFlag(bool selected) override;
    // The item's time first.
    void setTime() override;

    // Removes the current item (recorded), then makes tool the item (recorded); answers tool.
    Tool* setItem(Tool* tool);
    // Recorded: the item leaves this tool item (CommandObjectRemItem) without being removed.
    void detachItem() override;
    Tool* heldItem() const override;
    // The parts of an array, ender or snake are its instances baked into objects, which come with
    // their instances; until then a tool item has no parts (its children are no parts of it).
    std::deque<Tool*> explode() override;

    // ---- scene-stream record (ToolItemStream.cpp): the base body, then the item's stream index
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    void read(FileInput& in, int32_t payloadSize) override;
    // The base resolution, then the stored index becomes the item (files up to 20181221 stored
    // the item's pivot at twice its scale).
    void resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements) override;
    // The base traversal, then the item's: the item is written, registered and collected with
    // the tool item.
    void assignIndices(std::vector<Tool*>& tools) override;
    void registerIds(std::unordered_map<int32_t, Tool*>& tools) override;
    void collectElements(std::set<Element*>& elements) override;

    Tool* item = nullptr;
    // Stream index of the item of a loaded record, until resolveLinks.
    int32_t itemIndex = -1;
};

// A tool item whose element is its axis curve: arrays, enders and snakes lay their item along it.
class ToolItemAxis : public ToolItem {
public:
    // Stops unless the element is a curve.
    ToolItemAxis(const Shared<Element>& axisElement, Tool* itemTool, const mat34& itemPivot, const mat34& toolTransform,
                 const mat34& toolPivot, const MaterialWords& words);

    int32_t type() const override;
    Tool* clone(bool select, const mat34& toolTransform, const mat34& toolPivot) override;
    // The axis curve; null while a loaded record has not found its element yet.
    Curve* axis() const;
    // The axis curve brought up to date for this frame (sub-elements synced, frames computed);
    // null without an axis or without segments, when nothing is laid along it.
    Curve* framedAxis() const;

protected:
    // A record's object: its element comes with the record's links.
    struct FromRecord {};
    explicit ToolItemAxis(FromRecord);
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

// Takes the item from a tool item that has items (an array, a snake or an ender).
class CommandObjectRemItem : public Command {
public:
    static constexpr int32_t Kind = 16;

    explicit CommandObjectRemItem(ToolItem* owner);
    void redo() override;
    void undo() override;
    std::string name() const override;

    ToolItem* owner;
    Tool* item = nullptr;
};

// a's 3x3 part then b's, with b's translation: a's translation is not used.
mat34 multiplyTransforms(const mat34& a, const mat34& b);

} // namespace tav
