/*
 * Lets the history undo and redo collision exclusions between tools. The add and remove commands
 * share one implementation, whose stores flag says which way redo goes; undo goes the other way.
 * The overlap command queues or withdraws a request at ScenePhysics until evaluated is set.
 */
#include "Scene/ExclusionCommands.h"

#include "Scene/ScenePhysics.h"

namespace tav {

CommandRigidBodyAddExclusion::CommandRigidBodyAddExclusion(Tool* a, Tool* b) : CommandRigidBodyAddExclusion(a, b, true)
{
}

CommandRigidBodyAddExclusion::CommandRigidBodyAddExclusion(Tool* a, Tool* b, bool stores)
    : Command(Kind, true), a(a), b(b), stores(stores)
{
}

void CommandRigidBodyAddExclusion::setStored(bool to)
{
    if (to)
        ScenePhysics::instance().addExclusion(a, b, false);
    else
        ScenePhysics::instance().removeExclusion(a, b, false);
}

void CommandRigidBodyAddExclusion::undo()
{
    setStored(!stores);
    Command::undo();
}

void CommandRigidBodyAddExclusion::redo()
{
    setStored(stores);
    Command::redo();
}

// The add and remove commands have the same Kind, so stores must be compared as well. orderedPair
// makes (a, b) and (b, a) count as the same two tools. The cast is unchecked: other has to be one
// of these two classes.
bool CommandRigidBodyAddExclusion::sameTarget(Command* other)
{
    const auto* pair = static_cast<const CommandRigidBodyAddExclusion*>(other);
    return pair->stores == stores && ScenePhysics::orderedPair(pair->a, pair->b) == ScenePhysics::orderedPair(a, b);
}

// An exclusion stops two tools from colliding, so storing one reads as removing a collision.
std::string CommandRigidBodyAddExclusion::name() const { return "Remove Collision"; }

CommandRigidBodyRemoveExclusion::CommandRigidBodyRemoveExclusion(Tool* first, Tool* second)
    : CommandRigidBodyAddExclusion(first, second, false)
{
}

std::string CommandRigidBodyRemoveExclusion::name() const { return "Add Collision"; }

CommandPhysicsExcludeOverlapping::CommandPhysicsExcludeOverlapping(const std::vector<Tool*>& tools)
    : Command(Kind, false), tools(tools)
{
}

CommandPhysicsExcludeOverlapping::~CommandPhysicsExcludeOverlapping()
{
    // existing() can give null; then there is no request to withdraw.
    if (ScenePhysics* physics = ScenePhysics::existing())
        physics->dropOverlapTest(this);
}

void CommandPhysicsExcludeOverlapping::undo()
{
    if (!evaluated)
        ScenePhysics::instance().dropOverlapTest(this);
    Command::undo();
}

void CommandPhysicsExcludeOverlapping::redo()
{
    if (!evaluated)
        ScenePhysics::instance().queueOverlapTest(this, tools);
    Command::redo();
}

std::string CommandPhysicsExcludeOverlapping::name() const { return "Exclude Overlapping"; }

} // namespace tav
