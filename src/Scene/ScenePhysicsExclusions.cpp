// Collision exclusions of the physics world: pairs of rigid-body tools that ignore each other,
// stored by tool so that they outlive the engine bodies, applied whenever both bodies exist, and the
// deferred overlap tests that exclude the bodies a new joint makes touch.

#include "Scene/ScenePhysics.h"

#include "Scene/History/HistoryGroup.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ExclusionCommands.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace tav {

namespace {

// Stores pairs of tools that must not collide and mirrors them in the ignore lists of their Bullet
// bodies. A change takes effect at once when both bodies exist; otherwise it clears
// exclusionsApplied, and excludeOverlappingPairs goes through the pairs again in a running step.
// Queued overlap tests wait for that same call and turn touching bodies into new pairs. The bulk
// operations and the tests take their tools from stepBodies, so the step's walk must have filled
// it first.
btRigidBody* engineBodyOf(Tool* tool) { return tool->isRigidBody() ? static_cast<RigidBody*>(tool)->body : nullptr; }

// The engine's pair test: any contact between the two bodies sets the hit flag.
struct SimulationContactResultCallback : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        hit = true;
        return 1;
    }
    // Never set back, so each pair tested needs a fresh callback.
    bool hit = false;
};

} // namespace

std::pair<Tool*, Tool*> ScenePhysics::orderedPair(Tool* a, Tool* b)
{
    // std::less orders any two pointers, which the plain operator does not promise. Both argument
    // orders give the same pair, so one lookup is enough.
    return std::less<Tool*>()(a, b) ? std::make_pair(a, b) : std::make_pair(b, a);
}

bool ScenePhysics::hasExclusion(Tool* a, Tool* b) const
{
    const auto [first, second] = orderedPair(a, b);
    const auto range = exclusions.equal_range(first);
    // The key may have many partners, so the range is searched for the second tool. The capture
    // copies the structured binding, which C++17 lambdas cannot capture by name alone.
    return std::any_of(range.first, range.second, [second = second](const auto& pair) { return pair.second == second; });
}

void ScenePhysics::setIgnored(btRigidBody* a, btRigidBody* b, bool ignored)
{
    // Bullet keeps a separate ignore list in each object; filling both makes the answer the same
    // whichever body is asked.
    a->setIgnoreCollisionCheck(b, ignored);
    b->setIgnoreCollisionCheck(a, ignored);
}

void ScenePhysics::applyExclusion(Tool* a, Tool* b)
{
    // Both bodies must exist here, as setIgnored dereferences them. Contacts already found are
    // emptied too, or they could still push the pair apart.
    setIgnored(engineBodyOf(a), engineBodyOf(b), true);
    clearContacts(a, b);
}

void ScenePhysics::addExclusion(Tool* a, Tool* b, bool record)
{
    if (!a || !b || a == b || hasExclusion(a, b))
        return;
    exclusions.insert(orderedPair(a, b));
    if (record)
        History::instance().pushCommand(std::make_unique<CommandRigidBodyAddExclusion>(a, b));
    if (engineBodyOf(a) && engineBodyOf(b))
        applyExclusion(a, b);
    else
        exclusionsApplied = false;
}

void ScenePhysics::removeExclusion(Tool* a, Tool* b, bool record)
{
    if (a == b)
        return;
    const auto [first, second] = orderedPair(a, b);
    const auto range = exclusions.equal_range(first);
    const auto found =
        std::find_if(range.first, range.second, [second = second](const auto& pair) { return pair.second == second; });
    if (found == range.second) {
        exclusionsApplied = false;
        return;
    }
    // Erasing by iterator takes this one pair; erasing by key would drop every partner stored
    // under the same first tool.
    exclusions.erase(found);
    if (record)
        History::instance().pushCommand(std::make_unique<CommandRigidBodyRemoveExclusion>(a, b));
    btRigidBody* bodyA = engineBodyOf(a);
    btRigidBody* bodyB = engineBodyOf(b);
    if (bodyA && bodyB)
        setIgnored(bodyA, bodyB, false);
    else
        exclusionsApplied = false;
}

void ScenePhysics::excludeFromAll(Tool* tool)
{
    // The tool itself may be in the set; addExclusion skips it. Each new pair becomes a history
    // command of its own, as no group is opened here.
    for (Tool* other : stepBodies)
        addExclusion(tool, other, true);
}

void ScenePhysics::includeWithAll(Tool* tool)
{
    for (Tool* other : stepBodies)
        removeExclusion(tool, other, true);
}

void ScenePhysics::forgetTool(Tool* tool)
{
    stepBodies.erase(tool);
    // The request stays queued even when its list runs empty, so its command is still marked as
    // evaluated later.
    for (OverlapTestRequest& request : pendingOverlapTests)
        request.tools.erase(std::remove(request.tools.begin(), request.tools.end(), tool), request.tools.end());
    for (auto pair = exclusions.begin(); pair != exclusions.end();) {
        if (pair->first != tool && pair->second != tool) {
            ++pair;
            continue;
        }
        Tool* other = pair->first == tool ? pair->second : pair->first;
        // Reads the tool being forgotten, so the call has to come while it can still answer
        // isRigidBody.
        btRigidBody* bodyA = engineBodyOf(tool);
        btRigidBody* bodyB = engineBodyOf(other);
        if (bodyA && bodyB)
            setIgnored(bodyA, bodyB, false);
        pair = exclusions.erase(pair);
    }
}

void ScenePhysics::copyExclusionsToClone(Tool* original, Tool* clone)
{
    // Recording may add pairs: the ones to copy are taken first. Copy pointers are valid only on
    // the tools of the copy in progress, which carry the copy mark.
    std::vector<Tool*> partners;
    for (const auto& [a, b] : exclusions) {
        // Suppose Front and Back are paired and Front is cloned first: Back has no copy yet, so
        // nothing is added. When Back is cloned, Front leads to its copy, and the two clones are
        // paired.
        Tool* partner = a == original ? b : b == original ? a : nullptr;
        if (partner && partner->isCopyMarked() && partner->copy)
            partners.push_back(partner->copy);
    }
    for (Tool* partner : partners)
        addExclusion(clone, partner, true);
}

void ScenePhysics::removeCollisions()
{
    HistoryGroup group("Remove Collisions");
    // Each pair comes up in both orders and the second is ignored as stored: three bodies give
    // nine visits and at most three new pairs.
    for (Tool* a : stepBodies)
        for (Tool* b : stepBodies)
            addExclusion(a, b, true);
}

void ScenePhysics::resetCollisions()
{
    // The hasExclusion test below matters: removeExclusion on a missing pair would clear
    // exclusionsApplied for nothing.
    HistoryGroup group("Reset Collisions");
    for (Tool* a : stepBodies)
        for (Tool* b : stepBodies)
            if (hasExclusion(a, b))
                removeExclusion(a, b, true);
}

void ScenePhysics::clearContacts(Tool* a, Tool* b)
{
    const btRigidBody* bodyA = engineBodyOf(a);
    const btRigidBody* bodyB = engineBodyOf(b);
    if (!dispatcher || !bodyA || !bodyB)
        return;
    // Clearing empties a manifold but leaves it in the dispatcher, so the indices hold. The bodies
    // may be listed in either order, and the loop goes on after a match to reach every manifold of
    // the pair.
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* first = manifold->getBody0();
        const btCollisionObject* second = manifold->getBody1();
        if ((first == bodyA && second == bodyB) || (first == bodyB && second == bodyA))
            manifold->clearManifold();
    }
}

void ScenePhysics::excludeOverlappingPairs()
{
    if (!gPhysicsRunning || exclusionsApplied)
        return;
    bool allApplied = true;
    for (const auto& [a, b] : exclusions) {
        btRigidBody* first = engineBodyOf(a);
        btRigidBody* second = engineBodyOf(b);
        if (!first || !second) {
            allApplied = false;
            continue;
        }
        // Still true only where the pair has not been applied. Bullet adds to its ignore list
        // without looking for duplicates, so an applied pair must not be entered again.
        if (first->checkCollideWith(second))
            applyExclusion(a, b);
    }
    // A test may record commands: the queue is taken whole first.
    const std::deque<OverlapTestRequest> requests = std::move(pendingOverlapTests);
    // A moved-from deque has no guaranteed content, so it is emptied explicitly.
    pendingOverlapTests.clear();
    for (const OverlapTestRequest& request : requests)
        runOverlapTest(request);
    // A pair lacking a body keeps this false, so the pairs are gone through again in each running
    // step until that body exists.
    exclusionsApplied = allApplied;
}

Command* ScenePhysics::recordingEntry(const OverlapTestRequest& request) const
{
    const History& history = History::instance();
    if (!history.isRecording() || !request.entry || !request.entry->isSuper())
        return nullptr;
    const bool inHistory = std::any_of(history.commands.begin(), history.commands.end(),
                                       [&](const std::unique_ptr<Command>& entry) { return entry.get() == request.entry; });
    return inHistory ? request.entry : nullptr;
}

void ScenePhysics::runOverlapTest(const OverlapTestRequest& request)
{
    // Only tools this step met are known to be alive.
    std::vector<Tool*> tools;
    // A tool without a body now is left out for good, since the request is not queued again.
    for (Tool* tool : request.tools)
        if (stepBodies.count(tool) && engineBodyOf(tool))
            tools.push_back(tool);
    // The cast holds because recordingEntry answers only entries that report isSuper. With null,
    // the pairs found are still stored and applied, just not recorded.
    auto* entry = static_cast<SuperCommand*>(recordingEntry(request));
    for (size_t j = 0; j < tools.size(); ++j) {
        for (size_t k = j + 1; k < tools.size(); ++k) {
            Tool* a = tools[j];
            Tool* b = tools[k];
            SimulationContactResultCallback touching;
            world->contactPairTest(engineBodyOf(a), engineBodyOf(b), touching);
            // The same tool can be listed twice, hence the comparison of the two.
            if (!touching.hit || a == b || hasExclusion(a, b))
                continue;
            // Stored directly, because addExclusion would push a separate command instead of
            // appending to the entry of the joint.
            exclusions.insert(orderedPair(a, b));
            if (entry)
                entry->appendToOpenGroup(std::make_unique<CommandRigidBodyAddExclusion>(a, b));
            applyExclusion(a, b);
        }
    }
    // Set whatever the outcome, even when fewer than two tools were left to test.
    request.command->evaluated = true;
}

void ScenePhysics::queueOverlapTest(CommandPhysicsExcludeOverlapping* command, const std::vector<Tool*>& tools)
{
    // The current entry is taken now, as another may be current by the time the test runs.
    pendingOverlapTests.push_back({tools, History::instance().current(), command});
    // Without this, excludeOverlappingPairs would return early and leave the queue waiting.
    exclusionsApplied = false;
}

bool ScenePhysics::dropOverlapTest(const CommandPhysicsExcludeOverlapping* command)
{
    const auto found = std::find_if(pendingOverlapTests.begin(), pendingOverlapTests.end(),
                                    [command](const OverlapTestRequest& request) { return request.command == command; });
    // Also the answer once the test has run, because excludeOverlappingPairs empties the queue
    // before running its requests.
    if (found == pendingOverlapTests.end())
        return false;
    pendingOverlapTests.erase(found);
    return true;
}

} // namespace tav
