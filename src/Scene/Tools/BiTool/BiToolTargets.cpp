/*
 * Changes the partner pointers of two-target tools in undoable steps, writing both sides of a pair
 * together so that the ends keep pointing at each other. setBiToolTargets checks its arguments and
 * picks a command; the command's constructor already makes the change, and pushing it records the
 * step.
 */
#include "Scene/Tools/BiTool/BiToolTargets.h"

#include "Assert.h"
#include "Communicate.h"
#include "Scene/Tools/BiTool/BiToolSimple.h"

#include <memory>

namespace tav {

namespace {

void bindTargets(BiToolSimple* t0, BiToolSimple* t1)
{
    t0->target = t1;
    t1->target = t0;
}

void partTargets(BiToolSimple* t0, BiToolSimple* t1)
{
    t0->target = nullptr;
    t1->target = nullptr;
}

} // namespace

// The former partners are read in the initializer list, before redo overwrites the pointers they
// come from.
CommandBiObjectSetTargets::CommandBiObjectSetTargets(BiToolSimple* t0, BiToolSimple* t1)
    : Command(Kind), t0(t0), t1(t1), formerTarget0(t0->target), formerTarget1(t1->target)
{
    redo();
}

void CommandBiObjectSetTargets::undo()
{
    // Parting first leaves an end that had no former partner at null. bindTargets then also
    // restores the former partner's own pointer, which redo had cleared.
    partTargets(t0, t1);
    if (formerTarget0)
        bindTargets(t0, formerTarget0);
    if (formerTarget1)
        bindTargets(t1, formerTarget1);
    Command::undo();
}

void CommandBiObjectSetTargets::redo()
{
    // With pairs A-B and C-D, binding A to C clears B and D here, so neither still points at an
    // end that has moved on.
    for (BiToolSimple* former : {formerTarget0, formerTarget1})
        if (former && former != t0 && former != t1)
            former->target = nullptr;
    bindTargets(t0, t1);
    Command::redo();
}

std::string CommandBiObjectSetTargets::name() const { return "Set Targets"; }

CommandBiObjectResetTargets::CommandBiObjectResetTargets(BiToolSimple* t0) : Command(Kind), t0(t0), t1(t0->target)
{
    const bool Target = t1 != nullptr;
    TAV_ASSERT(Target);
    partTargets(t0, t1);
}

void CommandBiObjectResetTargets::undo()
{
    bindTargets(t0, t1);
    Command::undo();
}

void CommandBiObjectResetTargets::redo()
{
    partTargets(t0, t1);
    Command::redo();
}

std::string CommandBiObjectResetTargets::name() const { return "Reset Targets"; }

void setBiToolTargets(Tool* t0, Tool* t1)
{
    TAV_ASSERT(t0 && t0->isBiTool());
    TAV_ASSERT(!t1 || t1->isBiTool());
    auto* first = static_cast<BiToolSimple*>(t0);
    if (!t1) {
        // An end without partner pushes nothing, which avoids an undo step that changes nothing.
        if (first->target)
            History::instance().pushCommand(std::make_unique<CommandBiObjectResetTargets>(first));
        return;
    }
    if (t1 == t0) {
        Communicate::instance().log("A two-target tool cannot target itself", Communicate::Warning);
        return;
    }
    auto* second = static_cast<BiToolSimple*>(t1);
    if (!first->primary && !second->primary) {
        first->primary = true;
        second->primary = false;
    }
    History::instance().pushCommand(std::make_unique<CommandBiObjectSetTargets>(first, second));
}

} // namespace tav
