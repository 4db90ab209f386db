// Lifecycle, copies, type names and the "Linked" attribute setters of tav::Tool.

#include "Scene/ToolTree/Tool.h"

#include "Animation/AnimationTime.h"
#include "Scene/Base/Element.h"
#include "Scene/History/RecordingPause.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ToolTree/ToolHierarchyCommands.h"

#include <array>
#include <memory>

namespace tav {

int32_t Tool::COUNT = 0;
int32_t Tool::nextId = 0;

namespace {

// Indexed by type number.
constexpr std::array<const char*, 15> TYPE_NAMES = {
    "Simple", "ToolItem", "ToolItemAxis", "Array",      "Snake", "Ender", "BiToolSimple", "BiTool",
    "Root",   "Bone",     "RigidBody",    "Constraint", "Gear",  "SDF",   "SDFMap",
};

// Sprites, decals and simulated cloth carry per-object state, so every tool gets its own.
Shared<Element> unsharedIfNeeded(const Shared<Element>& element)
{
    if (element && element->isSpriteDecalOrSimCloth())
        return Shared<Element>(element->clone());
    return element;
}

} // namespace

Tool::Tool(const Shared<Element>& element, const mat34& transform, const mat34& pivot, const Material& material)
    : elementHandle(unsharedIfNeeded(element)), transform(transform), pivot(pivot), material(material)
{
    registerToolCreation();
    id = nextId++;
    ++COUNT;
}

Tool::~Tool()
{
    // The commands that may own this tool drop it first, so none is left pointing at a destroyed
    // object.
    for (ToolOwnerCommand* owner : ownerCommands)
        owner->forgetTool();
    {
        // Everything pushed meanwhile is destroyed at once, its effect already done.
        RecordingPause pause;
        // While a loaded record's links are unresolved there is no ring to leave. The predecessor
        // is passed because the ring is linked in one direction and its linkNext has to skip this
        // tool.
        if (linksResolved && isLinked())
            applyAndRecord(std::make_unique<CommandObjectUnlink>(this, linkPredecessor()));
        deleteChildren();
        detachFromParent();
    }
    --COUNT;
}

void Tool::registerToolCreation()
{
    History& history = History::instance();
    history.openGroup("Register Tool Creation", false);
    history.pushCommand(std::make_unique<CommandRegisterToolCreation>(this));
    history.closeGroup();
}

int32_t Tool::type() const { return TypeSimple; }

std::string Tool::typeName() const
{
    // The root and plain groups are named before the table is consulted; a plain group has no
    // entry of its own there.
    if (isRoot())
        return "Root";
    if (isPlainGroup())
        return "Group";
    const int32_t number = type();
    // type() can be overridden, so the number is checked before it is used as an index.
    if (number < 0 || size_t(number) >= TYPE_NAMES.size())
        return std::string();
    return TYPE_NAMES[size_t(number)];
}

// ---- copies ------------------------------------------------------------------------------------

void Tool::copyAttributesTo(bool select, Tool& target, bool link)
{
    target.objectShader = objectShader;
    // Replaces just the COPIED_FLAGS bits and keeps the target's others. Target 0x0009 (visible,
    // selected) and source 0x0044 give 0x004D.
    target.flags = uint16_t((target.flags & ~COPIED_FLAGS) | (flags & COPIED_FLAGS));
    target.rotationConstraint = rotationConstraint;
    target.translationConstraint = translationConstraint;
    target.rotationMultiplier = rotationMultiplier;
    target.speed = speed;
    target.delay = delay;
    target.voxelSize = voxelSize;
    if (link)
        this->link(&target);
    // Remembered so that addCopiesOfMarkedChildren can find a copy that already exists.
    copy = &target;
    if (select)
        target.setSelectedFlag(true);
}

Tool* Tool::clone(bool select, const mat34& newTransform, const mat34& newPivot)
{
    Tool* result = new Tool(elementHandle, newTransform, newPivot, material);
    copyAttributesTo(select, *result, true);
    return result;
}

void Tool::addCopiesOfMarkedChildren(Tool& target)
{
    // A marked child that was already copied contributes that copy instead of a second one;
    // otherwise its hierarchy is cloned here, which recurses through this method.
    for (Tool* child : children)
        if (child->isCopyMarked())
            target.addChild(child->copy ? child->copy : child->cloneHierarchy());
}

Tool* Tool::cloneHierarchy()
{
    Tool* result = clone(true, transform, pivot);
    addCopiesOfMarkedChildren(*result);
    return result;
}

// The order matters. Marking comes first because it resets the `copy` references of the subtree,
// then the selection is set for the duration of the copying, and the children are added once the
// new top exists. Clearing the marks last also drops the `copy` references, so none outlives the
// operation. The copies themselves start unmarked, as the mark is not among COPIED_FLAGS.
template <class CopyFn>
Tool* Tool::copySubtree(bool selectedDuringCopy, CopyFn copyIt)
{
    setCopyMark(true);
    const bool wasSelected = isSelected();
    setSelectedFlag(selectedDuringCopy);
    Tool* result = copyIt();
    addCopiesOfMarkedChildren(*result);
    setSelectedFlag(wasSelected);
    setCopyMark(false);
    return result;
}

Tool* Tool::duplicate(bool keepPivot)
{
    return copySubtree(false, [&] { return clone(false, transform, keepPivot ? pivot : mat34()); });
}

Tool* Tool::cloneWithTransform(const mat34& M, const mat34& newPivot)
{
    return copySubtree(true, [&] {
        // Folds the old pivot into the transform, so the copy's local matrix is
        // transform·pivot·M·newPivot and the new pivot does not displace the old one.
        mat34 placement = transform;
        placement *= pivot;
        placement *= M;
        return clone(true, placement, newPivot);
    });
}

void Tool::setCopyMark(bool mark)
{
    if (isCopyMarked() == mark)
        return;
    // Reset both when marking and when clearing, so a copy from an earlier operation is not taken
    // for one of this operation.
    copy = nullptr;
    flags = uint16_t(mark ? (flags | FlagCopyMark) : (flags & ~FlagCopyMark));
    for (Tool* child : children)
        child->setCopyMark(mark);
}

bool Tool::isCopyMarked() const { return (flags & FlagCopyMark) != 0; }

// ---- "Linked" setters --------------------------------------------------------------------------

std::deque<Tool*> Tool::linkTargets(bool linked, bool sameParent)
{
    // Unlinked edits reach this tool even when it is not selected, whereas selectedLinks(false,
    // ...) would leave it out.
    return linked ? selectedLinks(true, sameParent) : std::deque<Tool*>{this};
}

void Tool::setMaterialLinked(const Material& source, uint32_t mask, bool linked, bool sameParent)
{
    for (Tool* tool : linkTargets(linked, sameParent))
        tool->material.assignMasked(source, mask);
}

void Tool::setSpeedLinked(float newSpeed, bool linked, bool sameParent)
{
    for (Tool* tool : linkTargets(linked, sameParent)) {
        // The old speed must be read before it is overwritten. At time 10, going from speed 1 and
        // delay 0 to speed 2 gives delay (1 - 2) · 10 + 0 = -10, and 2 · 10 - 10 is still the
        // local time 10. Each tool uses its own time and old speed.
        const double oldSpeed = tool->speed;
        tool->speed = newSpeed;
        tool->delay = (oldSpeed - tool->speed) * tool->time + tool->delay;
    }
}

void Tool::setDelayLinked(float newDelay, bool linked, bool sameParent)
{
    for (Tool* tool : linkTargets(linked, sameParent))
        tool->delay = newDelay;
}

void Tool::setModeBitsLinked(uint8_t bits, bool linked, bool sameParent)
{
    // Bits of the argument outside the camera-facing pair are ignored: 0xFF sets 0x00C0 and
    // nothing else.
    for (Tool* tool : linkTargets(linked, sameParent))
        tool->flags = uint16_t((tool->flags & ~FlagCameraFacing) | (bits & FlagCameraFacing));
}

double Tool::localTime() const { return speed * time + delay; }

void Tool::setTime()
{
    // The element gets the same global value, without this tool's speed and delay, so tools
    // sharing one element do not set it to conflicting times.
    time = animationTime;
    if (Element* carried = element())
        carried->setTime(animationTime);
    for (Tool* child : children)
        child->setTime();
}

} // namespace tav
