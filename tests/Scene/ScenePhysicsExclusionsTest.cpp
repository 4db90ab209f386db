// Collision exclusions: pairs stored once whichever way round, as undo steps; applied to the
// engine bodies whenever both exist, also those made later; all at once for the step's bodies;
// carried to copies and dropped when a body leaves the tree; and the deferred overlap test of a
// joint, recorded in the joint's own step and never outliving the command or tools it names.

#include "Scene/PhysicsFixtures.h"

#include "Scene/ExclusionCommands.h"
#include "Scene/History/HistoryGroup.h"

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

// Checks three records that have to agree: the stored set of pairs, the history, and what the
// engine bodies answer when asked whether they collide. A test places bodies, changes pairs
// through the physics object and runs frames, then moves the history back and forth to see the
// pairs follow. Engine bodies come into being in a running frame, so ignoring() may be called only
// after one. The overlap test of a joint waits in a queue between its redo and the next frame, and
// the later tests take its command, its history entry or its tools away during that wait.
class ScenePhysicsExclusionsTest : public PhysicsTest {
protected:
    // A joint made the way the view makes one: a group holding the overlap test of its bodies.
    CommandPhysicsExcludeOverlapping* joinWithOverlapTest(const std::vector<Tool*>& tools)
    {
        // The group closes when the helper returns, so the command pushed below ends up inside one
        // entry that history.last() then gives.
        HistoryGroup group("Replace Object");
        auto test = std::make_unique<CommandPhysicsExcludeOverlapping>(tools);
        // The plain pointer is taken before the move, because the history owns the command
        // afterwards. It is good only as long as the history keeps the entry.
        CommandPhysicsExcludeOverlapping* made = test.get();
        // The redo is what queues the test, and it runs before the push. A history that does not
        // keep the command therefore has to get rid of a test that is already queued.
        test->redo();
        history.pushCommand(std::move(test));
        return made;
    }

    // Both engine bodies are read unchecked. The engine keeps its ignore list per object, so the
    // answer for (a, b) does not settle the one for (b, a).
    static bool ignoring(const RigidBody* a, const RigidBody* b) { return !a->body->checkCollideWith(b->body); }
};

TEST_F(ScenePhysicsExclusionsTest, APairIsStoredOnceWhicheverWayRoundAsOneUndoStep)
{
    RigidBody* a = body(mat34());
    RigidBody* b = body(translationTransform(dvec3(2, 0, 0)));
    const int steps = history.count();
    physics.addExclusion(a, b, true);
    // The reversed pair, a body with itself and a missing partner must add neither a pair nor a
    // history entry: four calls leave one pair and one step.
    physics.addExclusion(b, a, true);
    physics.addExclusion(a, a, true);
    physics.addExclusion(a, nullptr, true);
    EXPECT_EQ(physics.exclusions.size(), 1u);
    ASSERT_EQ(history.count(), steps + 1);
    // Steps are named from the side of the collision: storing an exclusion removes one, taking the
    // exclusion out adds it back.
    EXPECT_EQ(history.last()->name(), "Remove Collision");
    EXPECT_TRUE(physics.hasExclusion(b, a));

    history.moveTo(history.index - 1);
    EXPECT_TRUE(physics.exclusions.empty());
    history.moveTo(history.index + 1);
    EXPECT_TRUE(physics.hasExclusion(a, b));

    physics.removeExclusion(b, a, true);
    EXPECT_TRUE(physics.exclusions.empty());
    EXPECT_EQ(history.last()->name(), "Add Collision");
    EXPECT_EQ(history.count(), steps + 2) << "taking a pair out does not merge into storing it";
    history.moveTo(history.index - 1);
    EXPECT_TRUE(physics.hasExclusion(a, b));
}

TEST_F(ScenePhysicsExclusionsTest, APairOfBodiesNotYetMadeIsAppliedAtTheFirstRunningStep)
{
    RigidBody* a = body(mat34());
    // The boxes are one unit wide, so with centres 0.5 apart they overlap by half and would be
    // driven apart if they collided.
    RigidBody* b = body(translationTransform(dvec3(0.5, 0, 0)));
    physics.addExclusion(a, b, false);
    EXPECT_FALSE(physics.exclusionsApplied);
    // A stopped frame makes no bodies, so the pair cannot reach the engine yet and the flag has to
    // stay false for a later step to apply it.
    gPhysicsRunning = false;
    frames(1);
    EXPECT_FALSE(physics.exclusionsApplied);
    gPhysicsRunning = true;
    frames(1);
    ASSERT_TRUE(a->body && b->body);
    EXPECT_TRUE(ignoring(a, b));
    EXPECT_TRUE(ignoring(b, a));
    EXPECT_TRUE(physics.exclusionsApplied);

    // Two overlapping boxes that ignore each other do not push apart.
    physics.groundEnabled = false;
    // With neither ground nor gravity, contact between the two boxes is the one thing left that
    // could change their distance.
    physics.gravity = vec3();
    frames(30);
    EXPECT_NEAR(b->worldMatrix().translation().x - a->worldMatrix().translation().x, 0.5, 1e-6);

    // Taking out a pair that is not stored changes nothing but asks for every pair again.
    RigidBody* c = body(translationTransform(dvec3(5, 0, 0)));
    physics.removeExclusion(a, c, false);
    EXPECT_EQ(physics.exclusions.size(), 1u);
    EXPECT_FALSE(physics.exclusionsApplied);
}

TEST_F(ScenePhysicsExclusionsTest, RemovingAllCollisionsIsOneStepThatUndoes)
{
    RigidBody* a = body(mat34());
    RigidBody* b = body(translationTransform(dvec3(2, 0, 0)));
    RigidBody* c = body(translationTransform(dvec3(4, 0, 0)));
    // Makes the engine bodies first, so that ignoring() can be asked straight after the edits
    // below.
    frames(1);
    const int steps = history.count();
    physics.removeCollisions();
    // Three bodies give 3 * 2 / 2 = 3 pairs: ab, ac and bc.
    EXPECT_EQ(physics.exclusions.size(), 3u);
    ASSERT_EQ(history.count(), steps + 1);
    EXPECT_EQ(history.last()->name(), "Remove Collisions");
    // No frame has run since the call, so the pairs must have reached the existing bodies at once.
    // The undo below is held to the same.
    EXPECT_TRUE(ignoring(a, c) && ignoring(b, c) && ignoring(a, b));
    history.moveTo(history.index - 1);
    EXPECT_TRUE(physics.exclusions.empty());
    EXPECT_FALSE(ignoring(a, c));

    // The redo brings the three pairs back, so that the reset has something to take out and its
    // undo something to restore.
    history.moveTo(history.index + 1);
    physics.resetCollisions();
    EXPECT_TRUE(physics.exclusions.empty());
    EXPECT_EQ(history.last()->name(), "Reset Collisions");
    history.moveTo(history.index - 1);
    EXPECT_EQ(physics.exclusions.size(), 3u);
}

TEST_F(ScenePhysicsExclusionsTest, OneBodyAgainstAllOthersAndAStoredPairClearsItsContacts)
{
    // The ground lies at -10 and the boxes are one unit high: a at -9.5 stands on it, b at -8.5
    // stands on a, and c is three units aside, touching neither.
    RigidBody* a = body(translationTransform(dvec3(0, -9.5, 0)));
    RigidBody* b = body(translationTransform(dvec3(0, -8.5, 0)));
    RigidBody* c = body(translationTransform(dvec3(3, -9.5, 0)));
    frames(30);
    btCollisionDispatcher* dispatcher = static_cast<btCollisionDispatcher*>(physics.dynamicsWorld()->getDispatcher());
    // Adds up contact points instead of counting manifolds, since a manifold can stay in the
    // dispatcher with no points left in it.
    const auto contactPoints = [&] {
        int points = 0;
        for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            // The engine decides which body of a manifold comes first, so both orders have to
            // match.
            if ((m->getBody0() == a->body && m->getBody1() == b->body) || (m->getBody0() == b->body && m->getBody1() == a->body))
                points += m->getNumContacts();
        }
        return points;
    };
    ASSERT_GT(contactPoints(), 0) << "b rests on a";
    physics.excludeFromAll(a);
    // The pairs are ab and ac. The pair bc does not involve a and stays out.
    EXPECT_EQ(physics.exclusions.size(), 2u);
    // Again no frame in between: the call itself has to clear the contact points the engine had
    // cached for the pair.
    EXPECT_EQ(contactPoints(), 0);
    EXPECT_TRUE(ignoring(a, c));
    physics.includeWithAll(a);
    EXPECT_TRUE(physics.exclusions.empty());
    EXPECT_FALSE(ignoring(a, b));
}

// A copy of excluded bodies copies their pair; one leaving the tree takes its pairs along, recorded,
// unless it is only re-parented.
TEST_F(ScenePhysicsExclusionsTest, CopiesTakeThePairsAndBodiesLeavingTheTreeDropThem)
{
    // Both a and b sit below the group, so duplicating it copies both ends of their pair, while
    // the third body stays outside.
    Tool* group = place(nullptr, mat34());
    RigidBody* a = body(mat34(), false, ShapeBox, group);
    RigidBody* b = body(translationTransform(dvec3(2, 0, 0)), false, ShapeBox, group);
    RigidBody* outside = body(translationTransform(dvec3(4, 0, 0)));
    frames(1);
    physics.addExclusion(a, b, false);
    physics.addExclusion(a, outside, false);
    Tool* copy = group->duplicate(true);
    sceneRoot()->addChild(copy);
    ASSERT_EQ(copy->children.size(), 2u);
    EXPECT_TRUE(physics.hasExclusion(copy->children[0], copy->children[1]));
    EXPECT_FALSE(physics.hasExclusion(copy->children[0], outside)) << "the partner was not copied";
    // The pairs are (a, b), (a, outside) and the one between the two copies.
    EXPECT_EQ(physics.exclusions.size(), 3u);

    b->setParentWithHistory(sceneRoot(), group->localMatrix());
    EXPECT_TRUE(physics.hasExclusion(a, b)) << "re-parented, it keeps them";
    frames(1);
    {
        // The group puts the detaching and the pairs it drops into one entry, so a single move
        // back returns the body together with both pairs.
        HistoryGroup removal("Detach");
        a->detachFromParent();
    }
    EXPECT_FALSE(physics.hasExclusion(a, b));
    EXPECT_FALSE(physics.hasExclusion(a, outside));
    history.moveTo(history.index - 1);
    EXPECT_TRUE(physics.hasExclusion(a, b));
    EXPECT_TRUE(physics.hasExclusion(a, outside));

    // Destroying a body forgets its pairs without a record.
    const int steps = history.count();
    delete outside;
    EXPECT_FALSE(physics.hasExclusion(a, outside));
    EXPECT_EQ(history.count(), steps);
}

TEST_F(ScenePhysicsExclusionsTest, TheOverlapTestOfAJointIsRecordedInTheJointsStep)
{
    RigidBody* a = body(mat34());
    // Centres 0.9 apart leave an overlap of 0.1, while the third body at 5 touches nothing.
    RigidBody* b = body(translationTransform(dvec3(0.9, 0, 0)));
    RigidBody* apart = body(translationTransform(dvec3(5, 0, 0)));
    CommandPhysicsExcludeOverlapping* test = joinWithOverlapTest({a, b, apart});
    // The cast is unchecked and relies on the helper's group being the last entry. The pointer is
    // kept to see what the next frame adds to that entry.
    auto* joint = static_cast<SuperCommand*>(history.last());
    ASSERT_EQ(physics.pendingOverlapTests.size(), 1u);
    EXPECT_FALSE(physics.exclusionsApplied);

    frames(1);
    EXPECT_TRUE(test->evaluated);
    EXPECT_TRUE(physics.pendingOverlapTests.empty());
    EXPECT_TRUE(physics.hasExclusion(a, b)) << "the two boxes overlap";
    EXPECT_FALSE(physics.hasExclusion(a, apart));
    EXPECT_EQ(physics.exclusions.size(), 1u);
    // The entry was closed before the frame ran, yet it grows from one command to two: the test
    // itself and the exclusion it found.
    ASSERT_EQ(joint->commands.size(), 2u);
    EXPECT_EQ(joint->commands[1]->name(), "Remove Collision");
    EXPECT_TRUE(ignoring(a, b));

    history.moveTo(history.index - 1);
    EXPECT_TRUE(physics.exclusions.empty()) << "undoing the joint undoes what its test found";
    EXPECT_TRUE(physics.pendingOverlapTests.empty());
    // The redo reaches the test command again, but as it is already evaluated it queues nothing.
    // The pair returns through the second command of the entry.
    history.moveTo(history.index + 1);
    EXPECT_TRUE(physics.hasExclusion(a, b));
    EXPECT_TRUE(physics.pendingOverlapTests.empty()) << "evaluated once";
}

TEST_F(ScenePhysicsExclusionsTest, AnUndoneTestIsTakenBackBeforeItRuns)
{
    RigidBody* a = body(mat34());
    RigidBody* b = body(translationTransform(dvec3(0.9, 0, 0)));
    CommandPhysicsExcludeOverlapping* first = joinWithOverlapTest({a, b});
    joinWithOverlapTest({b, a});
    ASSERT_EQ(physics.pendingOverlapTests.size(), 2u);
    // Undoes both joints, and each undo has to take its own test out of the queue.
    history.moveTo(history.index - 2);
    EXPECT_TRUE(physics.pendingOverlapTests.empty());
    history.moveTo(history.index + 1);
    ASSERT_EQ(physics.pendingOverlapTests.size(), 1u);
    // An undone command still belongs to the history, so the pointer is valid, and the test queued
    // again must be that of the first joint, not the second.
    EXPECT_EQ(physics.pendingOverlapTests.front().command, first);
}

// A queued test names its command, the history entry and its tools by plain pointers: none of them
// may be read once gone. The sanitizers see any such read.
TEST_F(ScenePhysicsExclusionsTest, AQueuedTestNeverOutlivesItsCommandOrItsTools)
{
    RigidBody* a = body(mat34());
    RigidBody* b = body(translationTransform(dvec3(0.9, 0, 0)));
    joinWithOverlapTest({a, b});
    // Clearing destroys the command while its test is still queued. The two boxes overlap, so a
    // test left behind would store a pair in the next frame.
    history.clearCommands();
    EXPECT_TRUE(physics.pendingOverlapTests.empty()) << "a cleared history takes its tests along";
    frames(1);
    EXPECT_TRUE(physics.exclusions.empty());

    // The helper's result is ignored here, because the command may be gone by the time it returns.
    history.enabled = false;
    joinWithOverlapTest({a, b});
    EXPECT_TRUE(physics.pendingOverlapTests.empty()) << "a command the history would not keep leaves nothing";
    history.enabled = true;

    joinWithOverlapTest({a, b});
    // This time the command lives on and one of its tools goes. With a alone there is nothing to
    // pair, and the queue must still be empty after the frame.
    delete b;
    frames(1);
    EXPECT_TRUE(physics.exclusions.empty());
    EXPECT_TRUE(physics.pendingOverlapTests.empty());
}

} // namespace
} // namespace tav::test
