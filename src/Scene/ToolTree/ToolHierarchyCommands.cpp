/*
 * Changes the child lists, pivots and link rings of tools and reverses those changes.
 * applyAndRecord runs a command's redo and then hands it to the history; later undo calls must
 * come in reverse order, because a command keeps a position or a ring neighbour that fits just the
 * state it left behind. The child commands share joinParent and leaveParent for the Parent
 * pointer. The two owner commands move nothing: their destructors decide from done whether the
 * tool is destroyed with them.
 */
#include "Scene/ToolTree/ToolHierarchyCommands.h"

#include "Assert.h"
#include "Scene/ToolTree/Tool.h"

#include <algorithm>
#include <utility>

namespace tav {

namespace {

// The viewport's reference tool never names a tool that has left its parent.
void leaveParent(Tool* child)
{
    child->Parent = nullptr;
    if (referenceTool == child)
        referenceTool = nullptr;
}

void joinParent(Tool* parent, Tool* child, int32_t index)
{
    // An index equal to the size is allowed and appends: with 3 children, 0 to 3 are valid.
    TAV_ASSERT(index >= 0 && size_t(index) <= parent->children.size());
    child->Parent = parent;
    // Sets the flag of child alone; the tools below it keep their own selection state.
    child->setSelectedFlag(parent->isSelected());
    parent->children.insert(parent->children.begin() + index, child);
}

} // namespace

void applyAndRecord(std::unique_ptr<Command> command)
{
    // Must run before the push, since std::move leaves command empty.
    command->redo();
    History::instance().pushCommand(std::move(command));
}

// ---- Add Child ---------------------------------------------------------------------------------

CommandObjectAddChild::CommandObjectAddChild(Tool* parent, Tool* child) : Command(Kind), parent(parent), child(child) {}

void CommandObjectAddChild::redo()
{
    index = int32_t(parent->children.size());
    joinParent(parent, child, index);
    Command::redo();
}

void CommandObjectAddChild::undo()
{
    auto& children = parent->children;
    const auto position = std::find(children.begin(), children.end(), child);
    if (position != children.end()) {
        children.erase(position);
        leaveParent(child);
    }
    Command::undo();
}

std::string CommandObjectAddChild::name() const { return "Add Child"; }

// ---- Sub Child ---------------------------------------------------------------------------------

CommandObjectSubChild::CommandObjectSubChild(Tool* parent, Tool* child) : Command(Kind), parent(parent), child(child) {}

void CommandObjectSubChild::redo()
{
    auto& children = parent->children;
    const auto position = std::find(children.begin(), children.end(), child);
    // Computed before erase, which invalidates position. Taking B out of A, B, C stores 1, and
    // undo inserts it before C again. A child that is not found gives the list's size, so undo
    // appends it.
    index = int32_t(position - children.begin());
    if (position != children.end())
        children.erase(position);
    leaveParent(child);
    Command::redo();
}

void CommandObjectSubChild::undo()
{
    joinParent(parent, child, index);
    Command::undo();
}

std::string CommandObjectSubChild::name() const { return "Sub Child"; }

// ---- Set Pivot ---------------------------------------------------------------------------------

CommandObjectSetPivot::CommandObjectSetPivot(Tool* tool, const mat34& newPivot)
    : Command(Kind), tool(tool), pivot(newPivot)
{
}

void CommandObjectSetPivot::exchange() { std::swap(tool->pivot, pivot); }

void CommandObjectSetPivot::redo()
{
    exchange();
    Command::redo();
}

void CommandObjectSetPivot::undo()
{
    exchange();
    Command::undo();
}

std::string CommandObjectSetPivot::name() const { return "Set Pivot"; }

// ---- Link Objects ------------------------------------------------------------------------------

CommandObjectLink::CommandObjectLink(Tool* toolA, Tool* toolB) : Command(Kind), toolA(toolA), toolB(toolB) {}

// With the rings A, B and C, D, swapping the successors of A and C gives the single ring A, D, C,
// B; swapping them again restores both.
void CommandObjectLink::exchange() { std::swap(toolA->linkNext, toolB->linkNext); }

void CommandObjectLink::redo()
{
    exchange();
    Command::redo();
}

void CommandObjectLink::undo()
{
    exchange();
    Command::undo();
}

std::string CommandObjectLink::name() const { return "Link Objects"; }

// ---- Unlink Object -----------------------------------------------------------------------------

CommandObjectUnlink::CommandObjectUnlink(Tool* tool, Tool* predecessor)
    : Command(Kind), tool(tool), predecessor(predecessor)
{
}

void CommandObjectUnlink::redo()
{
    predecessor->linkNext = tool->linkNext;
    tool->linkNext = tool;
    Command::redo();
}

void CommandObjectUnlink::undo()
{
    // Reads the successor from the predecessor before the next line overwrites it. If the ring had
    // two members, the predecessor points at itself by now, which is again the right successor.
    tool->linkNext = predecessor->linkNext;
    predecessor->linkNext = tool;
    Command::undo();
}

std::string CommandObjectUnlink::name() const { return "Unlink Object"; }

// ---- tool ownership ----------------------------------------------------------------------------

ToolOwnerCommand::ToolOwnerCommand(int32_t commandKind, Tool* tool) : Command(commandKind), owned(tool)
{
    tool->ownerCommands.push_back(this);
}

ToolOwnerCommand::~ToolOwnerCommand() { releaseTool(false); }

void ToolOwnerCommand::forgetTool() { owned = nullptr; }

void ToolOwnerCommand::releaseTool(bool destroy)
{
    // Clearing owned first turns a second call into a no-op; the base destructor needs this after
    // a derived destructor has already released the tool.
    Tool* tool = std::exchange(owned, nullptr);
    if (!tool)
        return;
    auto& owners = tool->ownerCommands;
    // Deregisters before the delete, so the dying tool no longer lists this command among those to
    // notify.
    owners.erase(std::remove(owners.begin(), owners.end(), this), owners.end());
    if (destroy)
        delete tool;
}

CommandObjectDelete::CommandObjectDelete(Tool* tool) : ToolOwnerCommand(Kind, tool) {}

// When the deletion is undone the tool is back in use, so this just ends the registration.
CommandObjectDelete::~CommandObjectDelete() { releaseTool(done); }

std::string CommandObjectDelete::name() const { return "Object Delete"; }

CommandRegisterToolCreation::CommandRegisterToolCreation(Tool* tool) : ToolOwnerCommand(Kind, tool) {}

CommandRegisterToolCreation::~CommandRegisterToolCreation() { releaseTool(!done); }

std::string CommandRegisterToolCreation::name() const { return "Register Tool Creation"; }

} // namespace tav
