#pragma once

// Undo commands of the collision exclusions (ScenePhysics.h): one pair stored or taken out, and the
// deferred overlap test of a joint just made. They hold plain pointers to their tools.

#include "Scene/History/SceneHistory.h"

#include <string>
#include <vector>

namespace tav {

class Tool;

// A pair stored: redo stores it again, undo takes it out, neither recorded. Merges with the next
// one that stores the same two tools.
class CommandRigidBodyAddExclusion : public Command {
public:
    static constexpr int32_t Kind = 33;

    CommandRigidBodyAddExclusion(Tool* a, Tool* b);
    void undo() override;
    void redo() override;
    // The same two tools, changed the same way: a pair stored and then taken out again are two
    // steps, since either alone would leave the other's state behind.
    bool sameTarget(Command* other) override;
    std::string name() const override;

    Tool* a;
    Tool* b;

protected:
    CommandRigidBodyAddExclusion(Tool* a, Tool* b, bool stores);
    // Stores the pair when `to` is set, takes it out otherwise.
    void setStored(bool to);

    bool stores;
};

// A pair taken out: the other way round.
class CommandRigidBodyRemoveExclusion : public CommandRigidBodyAddExclusion {
public:
    CommandRigidBodyRemoveExclusion(Tool* first, Tool* second);
    std::string name() const override;
};

// The overlap test of the bodies a joint joins, run at the next running step once their bodies
// exist. Until then redo queues it and undo takes it back; once run, the exclusions it found are
// commands of their own inside the history entry that was current when it was queued, and undo and
// redo change nothing. Destroying it takes its request out of the queue.
class CommandPhysicsExcludeOverlapping : public Command {
public:
    static constexpr int32_t Kind = 34;

    explicit CommandPhysicsExcludeOverlapping(const std::vector<Tool*>& tools);
    ~CommandPhysicsExcludeOverlapping() override;
    void undo() override;
    void redo() override;
    std::string name() const override;

    std::vector<Tool*> tools;
    bool evaluated = false;
};

} // namespace tav
