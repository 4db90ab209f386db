// Parents, children and removal of tav::Tool. Every edit but setChild and deleteChildren is
// recorded by a command of ToolHierarchyCommands.h.

#include "Scene/ToolTree/Tool.h"

#include "Assert.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ToolTree/ToolHierarchyCommands.h"

#include <algorithm>
#include <memory>

namespace tav {

Tool* referenceTool = nullptr;

void Tool::remove()
{
    unlink(false);
    detachFromParent();
    while (!children.empty())
        children.back()->remove();
    // From here on the command owns this tool; with recording off it is destroyed at once.
    History::instance().pushCommand(std::make_unique<CommandObjectDelete>(this));
}

Tool* Tool::deleteChildren()
{
    // Each child takes itself out of this list when destroyed.
    while (!children.empty())
        delete children.back();
    return this;
}

// The preconditions name the new child T and the new parent P: the assertion texts show them.

void Tool::setChild(int index, Tool* T)
{
    TAV_ASSERT(T);
    TAV_ASSERT(index >= 0 && size_t(index) < children.size());
    T->Parent = this;
    children[size_t(index)] = T;
}

Tool* Tool::addChild(Tool* T)
{
    TAV_ASSERT(T);
    T->setParent(this);
    return T;
}

void Tool::setParentWithPivot(Tool* P, const mat34& newPivot)
{
    TAV_ASSERT(P);
    applyAndRecord(std::make_unique<CommandObjectSetPivot>(this, newPivot));
    setParent(P);
}

void Tool::setParent(Tool* P)
{
    TAV_ASSERT(P);
    if (P == Parent)
        return;
    applyAndRecord(std::make_unique<CommandObjectAddChild>(P, this));
}

Tool* Tool::removeChild(Tool* T)
{
    TAV_ASSERT(T);
    TAV_ASSERT(T->Parent == this);
    T->detachFromParent();
    return T;
}

bool Tool::isInParentList() const
{
    if (!Parent)
        return false;
    const auto& siblings = Parent->children;
    return std::find(siblings.begin(), siblings.end(), this) != siblings.end();
}

void Tool::detachItem() { TAV_ASSERT(heldItem()); }

Tool* Tool::heldItem() const { return nullptr; }

Tool* Tool::detachFromParent()
{
    if (!Parent)
        return nullptr;
    if (Parent->isItem(this)) {
        TAV_ASSERT(Parent->hasItem());
        Parent->detachItem();
    } else {
        applyAndRecord(std::make_unique<CommandObjectSubChild>(Parent, this));
    }
    return nullptr;
}

} // namespace tav
