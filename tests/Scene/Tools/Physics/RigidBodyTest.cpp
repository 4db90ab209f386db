// A rigid body's properties as undo steps: unchanged values record nothing, a drag of edits merges
// into one step per property and body that undoes to the first value, a body rebuilt by an edit
// keeps its pose, motion and exclusions, and the commands of its membership in the world undo and
// redo. A copy of a rigid body is a rigid body.

#include "Scene/PhysicsFixtures.h"

#include "Scene/History/HistoryGroup.h"

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

using RigidBodyTest = PhysicsTest;

// A second edit of the same kind is folded into the step already recorded, so mass 1.0 to 1.5 to
// 2.0 is one step from 1.0 to 2.0.
TEST_F(RigidBodyTest, ADragOfOneValueIsOneStepThatUndoesToTheFirstValue)
{
    RigidBody* box = body(mat34());
    // Taken once the body exists, so whatever its creation recorded stays out of the comparison.
    const int steps = history.count();
    EXPECT_TRUE(box->setMass(1.5f));
    EXPECT_TRUE(box->setMass(2.0f));
    ASSERT_EQ(history.count(), steps + 1);
    EXPECT_EQ(history.last()->name(), "RB Mass");
    // The index is the position of the last applied step: moving to index - 1 undoes that step and
    // index + 1 applies it again.
    history.moveTo(history.index - 1);
    EXPECT_EQ(box->mass, 1.0f);
    history.moveTo(history.index + 1);
    EXPECT_EQ(box->mass, 2.0f);

    // The setters return whether anything changed. These two calls repeat the current state, so
    // the count below must stay where the merged step left it.
    EXPECT_FALSE(box->setMass(2.0f)) << "the value it has";
    EXPECT_FALSE(box->setDynamic(true)) << "already dynamic";
    EXPECT_EQ(history.count(), steps + 1);
}

// Merging needs the same property of the same body.
TEST_F(RigidBodyTest, DifferentPropertiesOrBodiesAreStepsOfTheirOwn)
{
    RigidBody* a = body(mat34());
    RigidBody* b = body(translationTransform(dvec3(2, 0, 0)));
    int steps = history.count();
    EXPECT_TRUE(a->setFriction(0.5f));
    EXPECT_TRUE(a->setRestitution(0.5f));
    // Body and value are the same for both edits, so only the property keeps them apart.
    EXPECT_EQ(history.count(), steps + 2);
    // Steps are indexed from zero, so the old count is the position of the first step recorded
    // since.
    EXPECT_EQ(history.commands[size_t(steps)]->name(), "RB Friction");
    EXPECT_EQ(history.last()->name(), "RB Restitution");

    // The same property gets the same value twice in a row here, so only the difference of bodies
    // can prevent the merge.
    steps = history.count();
    EXPECT_TRUE(a->setLinearDamping(0.3f));
    EXPECT_TRUE(b->setLinearDamping(0.3f));
    EXPECT_EQ(history.count(), steps + 2);

    // Pairs each setter with the field it writes and its step name, through member pointers, so
    // that one loop checks them all.
    const struct {
        bool (RigidBody::*set)(float);
        float RigidBody::*value;
        const char* name;
    } properties[] = {{&RigidBody::setRestitution, &RigidBody::restitution, "RB Restitution"},
                      {&RigidBody::setFriction, &RigidBody::friction, "RB Friction"},
                      {&RigidBody::setRollingFriction, &RigidBody::rollingFriction, "RB Rolling Friction"},
                      {&RigidBody::setLinearDamping, &RigidBody::linearDamping, "RB Linear Damping"},
                      {&RigidBody::setAngularDamping, &RigidBody::angularDamping, "RB Angular Damping"},
                      {&RigidBody::setMass, &RigidBody::mass, "RB Mass"}};
    // No row repeats the property edited just before it, starting from the linear damping of b
    // above. Otherwise the edit would merge and its undo would go back past the value read here.
    for (const auto& property : properties) {
        const float before = b->*property.value;
        EXPECT_TRUE((b->*property.set)(0.75f)) << property.name;
        EXPECT_EQ(history.last()->name(), property.name);
        history.moveTo(history.index - 1);
        EXPECT_EQ(b->*property.value, before) << property.name;
        history.moveTo(history.index + 1);
        EXPECT_EQ(b->*property.value, 0.75f) << property.name;
    }
}

TEST_F(RigidBodyTest, DimensionEditsMergeAndUndoTogether)
{
    RigidBody* box = body(mat34());
    const int steps = history.count();
    // Sizes and radius are one property. The first call repeats the current values and records
    // nothing. The next two merge, though only the last one touches the radius.
    EXPECT_FALSE(box->setDimensions(vec3(0.5f, 0.5f, 0.5f), 0.0f));
    EXPECT_TRUE(box->setDimensions(vec3(1.0f, 0.5f, 0.5f), 0.0f));
    EXPECT_TRUE(box->setDimensions(vec3(1.5f, 0.5f, 0.5f), 0.25f));
    ASSERT_EQ(history.count(), steps + 1);
    EXPECT_EQ(history.last()->name(), "RB Dimensions");
    history.moveTo(history.index - 1);
    EXPECT_EQ(box->dimensions, vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(box->radius, 0.0f);
    history.moveTo(history.index + 1);
    EXPECT_EQ(box->dimensions, vec3(1.5f, 0.5f, 0.5f));
    EXPECT_EQ(box->radius, 0.25f);
}

TEST_F(RigidBodyTest, AMaskedEditChangesOnlyTheComponentsOfItsMask)
{
    RigidBody* box = body(mat34());
    // Written directly, without a step, with a different value in each component so that a wrongly
    // edited one shows.
    box->dimensions = vec3(1.0f, 2.0f, 3.0f);
    box->radius = 0.1f;
    const vec3 edited(7.0f, 8.0f, 9.0f);
    // The mask's entries stand for x, y, z and the radius. With none set there is nothing to
    // change, and the call returns false.
    EXPECT_FALSE(setRigidBodyDimensionsMasked(box, edited, 0.5f, {0, 0, 0, 0}));
    // Only x is taken from the edit: (1, 2, 3) becomes (7, 2, 3), while the 8, the 9 and the
    // radius 0.5 are ignored.
    EXPECT_TRUE(setRigidBodyDimensionsMasked(box, edited, 0.5f, {1, 0, 0, 0}));
    EXPECT_EQ(box->dimensions, vec3(7.0f, 2.0f, 3.0f));
    EXPECT_EQ(box->radius, 0.1f);
    EXPECT_TRUE(setRigidBodyDimensionsMasked(box, edited, 0.5f, {0, 0, 0, 1}));
    EXPECT_EQ(box->radius, 0.5f);
    // x is 7 already, and the zeros in the other components are masked out, so they don't count as
    // a change.
    EXPECT_FALSE(setRigidBodyDimensionsMasked(box, vec3(7.0f, 0.0f, 0.0f), 0.0f, {1, 0, 0, 0})) << "no change";
    // A zero radius is a value like the others: with its mask entry set it replaces 0.5.
    EXPECT_TRUE(setRigidBodyDimensionsMasked(box, edited, 0.0f, {1, 1, 1, 1}));
    EXPECT_EQ(box->dimensions, edited);
    EXPECT_EQ(box->radius, 0.0f);
}

// An edit while simulated makes a new engine body in the old one's place.
TEST_F(RigidBodyTest, ARebuildKeepsPoseVelocityAndExclusions)
{
    // Without gravity or ground, nothing but damping should alter the velocities set below.
    physics.gravity = vec3();
    physics.groundEnabled = false;
    RigidBody* box = body(mat34());
    RigidBody* other = body(translationTransform(dvec3(0.5, 0, 0)));
    // The boxes have half sizes of 0.5 and centres 0.5 apart, so they overlap. The exclusion stops
    // them from pushing each other away.
    physics.addExclusion(box, other, false);
    // The engine body is made by a step, so a frame has to run before box->body can be used.
    frames(1);
    box->body->setLinearVelocity(btVector3(1, 2, 3));
    box->body->setAngularVelocity(btVector3(0, 0, 1));
    frames(6);
    btTransform before;
    box->body->getMotionState()->getWorldTransform(before);
    const btVector3 linear = box->body->getLinearVelocity(), angular = box->body->getAngularVelocity();
    // The speed starts at the square root of 14, about 3.7, and damping lowers it. This makes sure
    // that the comparison below is not between two zero vectors.
    ASSERT_GT(linear.length(), 1.0);
    // Kept to compare addresses only; nothing is read through it after the edit.
    const btRigidBody* old = box->body;

    EXPECT_TRUE(box->setDimensions(vec3(0.25f, 0.25f, 0.25f), 0.0f));
    ASSERT_NE(box->body, nullptr);
    EXPECT_NE(box->body, old);
    EXPECT_EQ(physics.RigidBodies.count(box->body), 1u);
    // Two bodies in all means that the replaced one has left the set.
    EXPECT_EQ(physics.RigidBodies.size(), 2u);
    btTransform after;
    box->body->getMotionState()->getWorldTransform(after);
    EXPECT_NEAR((after.getOrigin() - before.getOrigin()).length(), 0.0, 1e-12);
    EXPECT_NEAR((after.getRotation() - before.getRotation()).length(), 0.0, 1e-12);
    EXPECT_EQ(box->body->getLinearVelocity(), linear);
    EXPECT_EQ(box->body->getAngularVelocity(), angular);
    // The exclusion is held in two places: this asks the world's record of tools, the next check
    // asks the engine body itself, which is new and had to be told again.
    EXPECT_TRUE(physics.hasExclusion(box, other));
    EXPECT_FALSE(box->body->checkCollideWith(other->body)) << "the new body ignores the partner too";
    // The cast relies on the radius of 0, which gives a plain engine box. A radius that shows
    // would give a convex hull.
    const auto* shape = static_cast<const btBoxShape*>(box->body->getCollisionShape());
    EXPECT_NEAR(shape->getHalfExtentsWithMargin().x(), 0.25, 1e-12);

    EXPECT_TRUE(box->setDynamic(false));
    EXPECT_EQ(box->body->getInvMass(), 0.0);
    // Undoes only the change to static; the new dimensions stay.
    history.moveTo(history.index - 1);
    EXPECT_GT(box->body->getInvMass(), 0.0) << "undo rebuilds too";
}

TEST_F(RigidBodyTest, TheStartIsStoredOnlyOnceTaken)
{
    RigidBody* box = body(translationTransform(dvec3(0, 3, 0)));
    const int steps = history.count();
    box->saveStartTransform();
    EXPECT_EQ(history.count(), steps) << "never simulated";
    frames(30);
    // The frames record no step of their own, so the count grows by this one alone. The pose the
    // body has reached becomes its start.
    box->saveStartTransform();
    ASSERT_EQ(history.count(), steps + 1);
    EXPECT_EQ(history.last()->name(), "RB Set Start");
    EXPECT_EQ(box->startPivot, box->pivot);
    // Undo restores the startPivot held before the save, here still the default matrix.
    history.moveTo(history.index - 1);
    EXPECT_EQ(box->startPivot, mat34());
}

// Joining a parent records that the body belongs to the world: its undo removes the engine body,
// its redo leaves the body to the next running step. Leaving the parent records the removal.
TEST_F(RigidBodyTest, TheWorldMembershipCommandsUndoAndRedo)
{
    Tool* parent = place(nullptr, mat34());
    auto* box = new RigidBody(ShapeBox, false, 1.0f, Shared<Element>(), mat34(), mat34(), Material());
    {
        // Steps recorded while the group is in scope become one. The inner braces close it before
        // the history is moved.
        HistoryGroup group("Add");
        parent->addChild(box);
    }
    frames(1);
    ASSERT_NE(box->body, nullptr);
    history.moveTo(history.index - 1);
    EXPECT_EQ(box->body, nullptr);
    // The undo takes the engine body away at once, without waiting for a frame.
    EXPECT_EQ(box->state, PhysObj::Removed);
    history.moveTo(history.index + 1);
    EXPECT_EQ(box->body, nullptr) << "made again only by a step";
    frames(1);
    ASSERT_NE(box->body, nullptr);

    {
        HistoryGroup group("Detach");
        box->detachFromParent();
    }
    EXPECT_EQ(box->body, nullptr);
    // The group is recorded as a SuperCommand, which the cast relies on. It holds two commands,
    // and leaving the world comes first.
    auto* detach = static_cast<SuperCommand*>(history.last());
    ASSERT_EQ(detach->commands.size(), 2u);
    EXPECT_EQ(detach->commands[0]->name(), "Remove Object From Physics World");
    history.moveTo(history.index - 1);
    EXPECT_EQ(box->Parent, parent);
    // Undoing the detach restores the parent, but the engine body again needs a frame.
    frames(1);
    ASSERT_NE(box->body, nullptr);
    history.moveTo(history.index + 1);
    EXPECT_EQ(box->body, nullptr);
    EXPECT_EQ(box->Parent, nullptr);
    history.moveTo(history.index - 1);
}

TEST_F(RigidBodyTest, ACopyIsARigidBodyWithTheSamePropertiesAndNoStart)
{
    RigidBody* floor = body(mat34(), true);
    // Written directly, with values chosen to be recognisable in the copy.
    floor->mass = 2.5f;
    floor->dimensions = vec3(1.2f, 0.03f, 1.2f);
    floor->radius = 0.125f;
    floor->friction = 0.25f;
    floor->affectsCloth = true;
    // The frame takes the floor's start, so startUnset differs between the original and its copy.
    frames(1);
    ASSERT_FALSE(floor->startUnset);
    // The copy has no parent, so the test owns it.
    const std::unique_ptr<Tool> copy(floor->clone(false, translationTransform(dvec3(0, 1, 0)), mat34()));
    // A dynamic_cast proves the type of the copy, where a static_cast would only assume it.
    const auto* copied = dynamic_cast<const RigidBody*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->isStatic, 1);
    EXPECT_EQ(copied->mass, 2.5f);
    EXPECT_EQ(copied->dimensions, floor->dimensions);
    EXPECT_EQ(copied->radius, 0.125f);
    EXPECT_EQ(copied->friction, 0.25f);
    EXPECT_TRUE(copied->affectsCloth);
    EXPECT_EQ(copied->transform.translation(), dvec3(0, 1, 0));
    EXPECT_EQ(copied->body, nullptr);
    EXPECT_TRUE(copied->startUnset);
}

} // namespace
} // namespace tav::test
