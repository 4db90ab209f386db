/*
 * Gives a tool one held item beside its children, and a variant whose element is an axis curve.
 * Two commands attach and detach the item, writing the owner's item and the item's Parent together
 * on redo and on undo. They do not enter it among the children, so copy marks, removal, unlinking,
 * selection and time are passed on to it explicitly. The tool owns the item it holds and deletes
 * it with itself.
 */
#include "Scene/Tools/Array/ToolItem.h"

#include "Assert.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/ToolTree/ToolHierarchyCommands.h"

#include <memory>

namespace tav {

namespace {

// The element an axis tool item is built on, as its check reads.
struct AxisElement {
    const Element* element;
    const AxisElement* operator->() const { return this; }
    bool isCurve() const { return element && isCurveKind(element->Type()); }
};

} // namespace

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
        // Cleared before the delete, so that the item does not point at an owner already being
        // destroyed.
        item->Parent = nullptr;
        delete item;
    }
}

int32_t ToolItem::type() const { return TypeToolItem; }

bool ToolItem::isGroup() const { return true; }

bool ToolItem::isItem(const Tool* tool) const { return item && tool == item; }

Tool* ToolItem::clone(bool select, const mat34& toolTransform, const mat34& toolPivot)
{
    Tool* result = new ToolItem(elementHandle, nullptr, mat34(), toolTransform, toolPivot, material.words);
    copyAttributesTo(select, *result, true);
    return result;
}

void ToolItem::copyAttributesTo(bool select, Tool& target, bool link)
{
    Tool::copyAttributesTo(select, target, link);
    // Only the array-like kinds hold items (explode copies the attributes onto a plain group).
    auto* holder = dynamic_cast<ToolItem*>(&target);
    if (!holder || !holder->hasItem() || !item || !item->isCopyMarked())
        return;
    // A copy the item already has is used before its hierarchy is cloned, so the item is not
    // duplicated twice.
    holder->setItem(item->copy ? item->copy : item->cloneHierarchy());
}

void ToolItem::setCopyMark(bool mark)
{
    Tool::setCopyMark(mark);
    if (item)
        item->setCopyMark(mark);
}

void ToolItem::remove()
{
    if (item)
        item->remove();
    Tool::remove();
}

void ToolItem::unlink(bool recursive)
{
    if (item)
        item->unlink(recursive);
    Tool::unlink(recursive);
}

void ToolItem::setSelectedFlag(bool selected)
{
    Tool::setSelectedFlag(selected);
    // Until linksResolved is set, the item keeps its own flag.
    if (item && linksResolved)
        item->setSelectedFlag(selected);
}

void ToolItem::setTime()
{
    if (item)
        item->setTime();
    Tool::setTime();
}

Tool* ToolItem::setItem(Tool* tool)
{
    // Removing the current item to set it again would hand it to its delete command.
    if (tool && tool == item)
        return tool;
    // The old item is removed first because the set command does not remember it: undoing that
    // command leaves the owner without an item.
    if (item)
        item->remove();
    if (!tool)
        return nullptr;
    applyAndRecord(std::make_unique<CommandObjectSetItem>(this, tool));
    return tool;
}

// Unlike setItem(nullptr), which calls remove on the item, this only cuts the pointers between the
// two.
void ToolItem::detachItem() { applyAndRecord(std::make_unique<CommandObjectRemItem>(this)); }

Tool* ToolItem::heldItem() const { return item; }

std::deque<Tool*> ToolItem::explode() { return {}; }

ToolItemAxis::ToolItemAxis(const Shared<Element>& axisElement, Tool* itemTool, const mat34& itemPivot,
                           const mat34& toolTransform, const mat34& toolPivot, const MaterialWords& words)
    : ToolItem(axisElement, itemTool, itemPivot, toolTransform, toolPivot, words)
{
    const AxisElement axis{element()};
    TAV_ASSERT(axis->isCurve());
}

// The element is still empty here, so the other constructor's curve check is left out; axis()
// returns null until a curve is attached.
ToolItemAxis::ToolItemAxis(FromRecord)
    : ToolItem(Shared<Element>(), nullptr, mat34(), mat34(), mat34(), Material::DEFAULT_WORDS)
{
}

int32_t ToolItemAxis::type() const { return TypeToolItemAxis; }

Tool* ToolItemAxis::clone(bool select, const mat34& toolTransform, const mat34& toolPivot)
{
    Tool* result = new ToolItemAxis(elementHandle, nullptr, mat34(), toolTransform, toolPivot, material.words);
    copyAttributesTo(select, *result, true);
    return result;
}

Curve* ToolItemAxis::axis() const
{
    Element* carried = element();
    return carried && isCurveKind(carried->Type()) ? static_cast<Curve*>(carried) : nullptr;
}

Curve* ToolItemAxis::framedAxis() const
{
    Curve* curve = axis();
    if (!curve || curve->segments.empty())
        return nullptr;
    // Runs on every call, sub-elements first and then frames, so a non-null result comes with
    // newly computed frames although the method is const.
    curve->syncSubElements();
    curve->computeFrames(false);
    return curve;
}

// The linear parts are multiplied, but the translation is b's alone. With two unrotated
// transforms, a moving by (1, 0, 0) and b by (0, 2, 0), the result moves by (0, 2, 0).
mat34 multiplyTransforms(const mat34& a, const mat34& b)
{
    dmat3 linear = a.linear();
    dmat3MulAssign(linear, b.linear());
    return toMat34(linear, b.translation());
}

CommandObjectSetItem::CommandObjectSetItem(ToolItem* owner, Tool* item) : Command(Kind), owner(owner), item(item) {}

void CommandObjectSetItem::redo()
{
    item->Parent = owner;
    // The item takes on the owner's selection when attached; undo does not bring its earlier flag
    // back.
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
    // Read at each redo, not in the constructor, so undo restores whatever the owner held at that
    // moment, null included.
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
