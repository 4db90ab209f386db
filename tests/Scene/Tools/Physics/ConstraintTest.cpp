// Joints in the real engine: each kind its engine class, hinges held by their limits and turned by
// their motors (also from the gamepad), a joint to the world holding its body at the partner's
// place, a hinge to the world keeping its axis on a turned body, joints that cannot exist staying
// inactive, ends moved while running rebuilding the joint, the start placement command rebuilding
// both ends, and copies owning their parameters.

#include "Scene/PhysicsFixtures.h"

#include "GamepadMonitor.h"
#include "InputNames.h"
#include "Math/Angles.h"
#include "Math/Rotation.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Tools/Physics/PhysicsCommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace tav::test {
namespace {

// Builds small scenes of bodies and plain tools, runs physics frames on them and checks the engine
// joints that come out. A test hangs one end on a body and one on another body or a plain tool,
// pairs the two, and then lets frames make the joint. The end given first to the pairing serves as
// the reference, and both ends reach one parameter record through params(), so a limit or motor
// set through one end holds for the joint. Gamepad state is global and must be reset between
// tests.
class ConstraintTest : public PhysicsTest {
protected:
    void TearDown() override
    {
        // The gamepad state outlives the fixture, so a button left down by a test that stopped
        // early would drive motors in later tests.
        gamepadInput = GamepadInput();
        PhysicsTest::TearDown();
    }

    // A box hanging 1 below a hinge about z at the origin, joined to a plain tool there.
    Constraint* pendulum(RigidBody*& box)
    {
        // The end's frame is local to its body: a centre at y = -1 plus an offset of +1 puts the
        // pivot at the origin, where the world end sits too. The joint therefore starts with no
        // error to pull together.
        box = body(translationTransform(dvec3(0, -1, 0)));
        Constraint* onBox = end(box, JointHinge, translationTransform(dvec3(0, 1, 0)));
        Constraint* onWorld = end(place(nullptr, mat34()), JointHinge);
        pair(onBox, onWorld);
        return onBox;
    }

    // The turn of the body about z from where it was placed, in degrees.
    static double angleAboutZ(const RigidBody* box)
    {
        // An unturned body has its x axis at (1, 0), which gives 0 degrees; an axis at (0.5, 0.87)
        // gives 60. The result wraps at 180 degrees, so it can't count whole turns.
        const dvec3 x = box->worldMatrix().axis(0);
        return std::atan2(x.y, x.x) * 180.0 / PI;
    }
};

TEST_F(ConstraintTest, EachKindMakesItsEngineClass)
{
    // Fixed, plane and six-dof joints share one Bullet type code, so the code alone can't tell a
    // fixed joint from the other two; the cast to btFixedConstraint below does.
    const struct {
        int32_t kind;
        int type;
    } cases[] = {{JointPoint, POINT2POINT_CONSTRAINT_TYPE}, {JointFixed, D6_SPRING_2_CONSTRAINT_TYPE},
                 {JointHinge, HINGE_CONSTRAINT_TYPE},       {JointSlider, SLIDER_CONSTRAINT_TYPE},
                 {JointPlane, D6_SPRING_2_CONSTRAINT_TYPE}, {JointSixDof, D6_SPRING_2_CONSTRAINT_TYPE}};
    for (bool toWorld : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.kind) + (toWorld ? " to the world" : " between bodies"));
            // The end frames meet halfway: 0 + 1 and 2 - 1 are both x = 1, so each kind starts out
            // satisfied.
            RigidBody* a = body(mat34());
            Tool* other = toWorld ? place(nullptr, translationTransform(dvec3(2, 0, 0)))
                                  : body(translationTransform(dvec3(2, 0, 0)));
            Constraint* onA = end(a, c.kind, translationTransform(dvec3(1, 0, 0)));
            Constraint* onOther = end(other, c.kind, translationTransform(dvec3(-1, 0, 0)));
            pair(onA, onOther);
            frames(1);
            const btTypedConstraint* joint = jointOf(onA);
            ASSERT_NE(joint, nullptr);
            EXPECT_EQ(joint->getConstraintType(), c.type);
            // Comparing the two truth values checks both directions: a fixed joint must be this
            // class, and the other kinds must not be.
            EXPECT_EQ(c.kind == JointFixed, dynamic_cast<const btFixedConstraint*>(joint) != nullptr);
            EXPECT_EQ(&joint->getRigidBodyA(), a->body) << "the reference end's body is body A";
            // Bullet stands in one shared static body for the world, so comparing addresses is
            // enough.
            if (toWorld)
                EXPECT_EQ(&joint->getRigidBodyB(), &btTypedConstraint::getFixedBody());
            if (c.kind == JointPlane) {
                // Bullet's limit getters on this class are not const, hence the cast; nothing is
                // changed through it.
                auto* plane = const_cast<btGeneric6DofSpring2Constraint*>(
                    static_cast<const btGeneric6DofSpring2Constraint*>(joint));
                btVector3 lower, upper;
                plane->getLinearLowerLimit(lower);
                plane->getLinearUpperLimit(upper);
                // Bullet leaves an axis free when its lower limit is above its upper one and locks
                // it when they are equal: 1 > 0 frees x and y, 0 = 0 locks z.
                EXPECT_EQ(lower, btVector3(1, 1, 0)) << "free in x and y";
                EXPECT_EQ(upper, btVector3(0, 0, 0));
            }
            // Each round starts from an empty scene, so the pointers taken above must not be used
            // past this call.
            scene.clearScene(false);
        }
    }
}

TEST_F(ConstraintTest, ALimitedHingeSwingsWithinItsLimitsAndAFreeOnePassesThem)
{
    // The free run is the control: it shows that the same push would carry the box past the limits
    // if nothing stopped it.
    for (bool limited : {true, false}) {
        SCOPED_TRACE(limited ? "limited to 60 degrees" : "free");
        RigidBody* box = nullptr;
        Constraint* hinge = pendulum(box);
        // Index 2 is the z axis, the one a hinge turns about. The limits are in degrees and are
        // set before the first frame makes the joint.
        ConstraintLimit& limit = hinge->params()->limits[2];
        limit.on = limited;
        limit.lower = -60.0f;
        limit.upper = 60.0f;
        frames(1);
        ASSERT_NE(jointOf(hinge), nullptr);
        // A push that carries a free pendulum past the horizontal, to about 100 degrees.
        box->body->setAngularVelocity(btVector3(0, 0, 5));
        // This matches the spin: 5 rad/s about z at a centre 1 below the hinge moves that centre
        // at 5 along x. A mismatch would make the joint absorb part of the push.
        box->body->setLinearVelocity(btVector3(5, 0, 0));
        double widest = 0.0;
        // The box swings back, so its last angle says little; the largest one on the way is kept.
        for (int i = 0; i < 300; ++i) {
            frames(1);
            widest = std::max(widest, std::fabs(angleAboutZ(box)));
        }
        // One degree past the limit is left for the solver's overshoot.
        if (limited)
            EXPECT_LT(widest, 61.0);
        else
            EXPECT_GT(widest, 90.0);
        // The pivot in the body's own space, carried to the world, should land on the origin, so
        // its length is the joint's drift.
        const dvec3 pivotInWorld = mat34TransformPoint(box->worldMatrix(), dvec3(0, 1, 0));
        EXPECT_LT(length(pivotInWorld), 0.02) << "the hinge stays where it was made";
        scene.clearScene(false);
    }
}

TEST_F(ConstraintTest, AMotorTurnsAtItsVelocityAndAGamepadButtonGatesIt)
{
    // Without gravity or ground, the motor alone decides how fast the box turns.
    physics.gravity = vec3();
    physics.groundEnabled = false;
    RigidBody* box = nullptr;
    Constraint* hinge = pendulum(box);
    ConstraintMotor& motor = hinge->params()->motors[2];
    // Only the switch is set, so the expected speed of 5 is the motor's default velocity.
    motor.on = true;
    frames(60);
    EXPECT_NEAR(std::fabs(box->body->getAngularVelocity().z()), 5.0, 0.1) << "\"None\": the velocity as set";

    // Ids from 7 on name buttons by bit, so 7 is bit 0, the one setButton(0, ...) changes below.
    // The new input has to reach the joint that is already running.
    motor.controlInput = 7; // "Gamepad A"
    frames(30);
    // The box was turning at 5, so a released button must make the motor brake to zero, not merely
    // stop pushing.
    EXPECT_NEAR(box->body->getAngularVelocity().length(), 0.0, 0.1) << "the button is up";
    gamepadInput.setButton(0, true);
    frames(30);
    EXPECT_NEAR(std::fabs(box->body->getAngularVelocity().z()), 5.0, 0.1) << "while it is held";
    gamepadInput.setButton(0, false);
    frames(30);
    EXPECT_NEAR(box->body->getAngularVelocity().length(), 0.0, 0.1);
}

// This test doesn't use the fixture, so it resets the global gamepad itself, before and after.
TEST(ConstraintMotorTest, TheVelocityIsScaledByTheInputItNames)
{
    gamepadInput = GamepadInput();
    // Every axis and trigger has its own value, so two swapped inputs would show.
    gamepadInput.leftX = 0.1f;
    gamepadInput.leftY = 0.2f;
    gamepadInput.rightX = 0.3f;
    gamepadInput.rightY = 0.4f;
    gamepadInput.l2 = 0.5f;
    gamepadInput.r2 = 0.6f;
    gamepadInput.currentButtons = 0xA5A5; // bits 0, 2, 5, 7, 8, 10, 13, 15
    // All previous buttons are set, so reading them instead of the current ones would give 2 where
    // 0 is expected.
    gamepadInput.previousButtons = 0xFFFF;
    const float analog[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    ConstraintMotor motor;
    motor.velocity = 2.0f;
    // Id 0 is no input, 1 to 6 are the analog values and 7 to 22 the sixteen buttons. Id 3 gives 2
    // * 0.3 = 0.6; id 8 is bit 1, which is clear, and gives 0; id 9 is bit 2, which is set, and
    // gives 2.
    for (int id = 0; id <= 22; ++id) {
        motor.controlInput = uint8_t(id);
        float expected = 2.0f;
        if (id >= 1 && id <= 6)
            expected = 2.0f * analog[id - 1];
        else if (id >= 7)
            expected = (0xA5A5 >> (id - 7)) & 1 ? 2.0f : 0.0f;
        EXPECT_FLOAT_EQ(motorVelocity(motor), expected) << gamepadInputNames[id];
    }
    motor.controlInput = 200;
    EXPECT_FLOAT_EQ(motorVelocity(motor), 2.0f) << "an id past the table is none";
    EXPECT_STREQ(gamepadInputName(200), "None");
    EXPECT_STREQ(gamepadInputName(7), "Gamepad A");
    gamepadInput = GamepadInput();
}

TEST_F(ConstraintTest, AJointToTheWorldHoldsItsBodyAtThePartnersPlace)
{
    // Both end frames are the identity, so the box's origin has to travel from (0, 0, 0) to the
    // anchor's (2, 1, 0). The 120 frames give the solver time to close that gap.
    RigidBody* box = body(mat34());
    Constraint* onBox = end(box, JointFixed);
    Constraint* anchor = end(place(nullptr, translationTransform(dvec3(2, 1, 0))), JointFixed);
    pair(onBox, anchor);
    frames(120);
    ASSERT_NE(jointOf(onBox), nullptr);
    const dvec3 at = box->worldMatrix().translation();
    EXPECT_NEAR(at.x, 2.0, 0.05);
    EXPECT_NEAR(at.y, 1.0, 0.05) << "held against gravity";
    EXPECT_NEAR(at.z, 0.0, 0.05);
}

// The world side of a hinge takes the axis where the body's end puts it in the world, not the
// end's axes read as world axes: a body turned off the world's axes keeps its hinge axis.
TEST_F(ConstraintTest, AHingeToTheWorldKeepsItsAxisWhicheverWayItsBodyIsTurned)
{
    physics.gravity = vec3();
    physics.groundEnabled = false;
    // The body's z axis, and the frame's, along the world's x axis.
    const mat34 turned = toMat34(rotationY(PI / 2), dvec3());
    RigidBody* box = body(turned);
    Constraint* onBox = end(box, JointHinge);
    // The world end is turned as well, so the two frames agree from the start and the joint has
    // nothing to twist into place.
    Constraint* onWorld = end(place(nullptr, mat34()), JointHinge, turned);
    pair(onBox, onWorld);
    ConstraintMotor& motor = onBox->params()->motors[2];
    motor.on = true;
    motor.velocity = 2.0f;
    frames(60);
    ASSERT_NE(jointOf(onBox), nullptr);
    const mat34 W = box->worldMatrix();
    // Had the end's local z been read as the world's z, the body's own z axis would have been
    // driven away from x. A component of 0.999 allows under 3 degrees of tilt.
    EXPECT_GT(W.axis(2).x, 0.999) << "the hinge axis stays the world's x axis";
    EXPECT_LT(length(W.translation()), 0.01);
    EXPECT_NEAR(std::fabs(box->body->getAngularVelocity().x()), 2.0, 0.1) << "and the body turns about it";
}

TEST_F(ConstraintTest, JointsThatCannotExistStayInactive)
{
    RigidBody* a = body(mat34(), true);
    RigidBody* b = body(translationTransform(dvec3(2, 0, 0)), true);
    Constraint* onA = end(a, JointHinge);
    Constraint* onB = end(b, JointHinge);
    pair(onA, onB);
    RigidBody* c = body(translationTransform(dvec3(5, 0, 0)));
    Constraint* first = end(c, JointPoint);
    Constraint* second = end(c, JointPoint);
    pair(first, second);
    // The end keeps the kind 9 it was given; the refusal shows only in its state.
    Constraint* odd = end(c, 9);
    Constraint* oddPartner = end(place(nullptr, mat34()), 9);
    pair(odd, oddPartner);
    // Several frames, so that a joint wrongly made on a later attempt would show as well.
    frames(3);
    EXPECT_TRUE(physics.Constraints.empty());
    EXPECT_EQ(onA->state, PhysObj::Inactive) << "two static bodies";
    EXPECT_EQ(onB->state, PhysObj::Inactive);
    EXPECT_EQ(first->state, PhysObj::Inactive) << "both ends on one body";
    EXPECT_EQ(odd->state, PhysObj::Inactive) << "a kind outside the table";
}

TEST_F(ConstraintTest, MovingAnEndOntoAnotherBodyWhileRunningRebuildsTheJoint)
{
    physics.groundEnabled = false;
    RigidBody* a = body(mat34());
    RigidBody* b = body(translationTransform(dvec3(2, 0, 0)));
    RigidBody* c = body(translationTransform(dvec3(-2, 0, 0)));
    Constraint* onA = end(a, JointPoint);
    Constraint* onB = end(b, JointPoint);
    pair(onA, onB);
    frames(1);
    ASSERT_NE(jointOf(onA), nullptr);
    // The joint made above still refers to b's body, so a new parent for the end has to replace
    // it.
    onB->setParentWithHistory(c, mat34());
    frames(1);
    const btTypedConstraint* joint = jointOf(onA);
    ASSERT_NE(joint, nullptr);
    // A count of one shows that the old joint was taken out and not left beside the new one.
    EXPECT_EQ(physics.Constraints.size(), 1u);
    const bool joinsAAndC = (&joint->getRigidBodyA() == a->body && &joint->getRigidBodyB() == c->body)
                            || (&joint->getRigidBodyA() == c->body && &joint->getRigidBodyB() == a->body);
    EXPECT_TRUE(joinsAAndC);
}

// The swap of the start frames takes both ends' engine constraint down and builds it again.
TEST_F(ConstraintTest, StoringTheStartRebuildsBothEnds)
{
    physics.groundEnabled = false;
    Constraint* onA = hingedPair().onA;
    frames(1);
    const btTypedConstraint* before = jointOf(onA);
    ASSERT_NE(before, nullptr);
    // Writing the pivot alone leaves the start as it was; the command below copies it into
    // startPivot.
    onA->pivot = translationTransform(dvec3(0.5, 0, 0));
    onA->saveStartTransform();
    EXPECT_EQ(history.last()->name(), "Constraint Set Start");
    EXPECT_EQ(onA->startPivot, translationTransform(dvec3(0.5, 0, 0)));
    ASSERT_EQ(physics.Constraints.size(), 1u) << "made again at once while running";
    const auto* hinge = static_cast<const btHingeConstraint*>(jointOf(onA));
    EXPECT_NEAR(hinge->getAFrame().getOrigin().x(), 0.5, 1e-12) << "on the new start frame";

    // Undo brings back the earlier start frame, and the joint is rebuilt on it: its origin returns
    // from 0.5 to 1.
    history.moveTo(history.index - 1);
    ASSERT_EQ(physics.Constraints.size(), 1u);
    hinge = static_cast<const btHingeConstraint*>(jointOf(onA));
    EXPECT_NEAR(hinge->getAFrame().getOrigin().x(), 1.0, 1e-12);

    gPhysicsRunning = false;
    // Redo still takes the joint down, but with the physics stopped it doesn't build a new one.
    history.moveTo(history.index + 1);
    EXPECT_TRUE(physics.Constraints.empty()) << "not running: the next running step makes it";
}

// The end being made goes back to its start; its partner goes back too only when it has one.
TEST_F(ConstraintTest, APartnerWithoutAStartKeepsItsPlacement)
{
    RigidBody* a = body(mat34());
    Constraint* onA = end(a, JointPoint, translationTransform(dvec3(0.5, 0, 0)));
    Tool* anchor = place(nullptr, translationTransform(dvec3(3, 0, 0)));
    Constraint* onAnchor = end(anchor, JointPoint, translationTransform(dvec3(0, 1, 0)));
    pair(onA, onAnchor);
    // Only this end gets a start, 0.25 against its present 0.5; the anchor's end keeps startUnset
    // as it was made.
    onA->startUnset = false;
    onA->startTransform = mat34();
    onA->startPivot = translationTransform(dvec3(0.25, 0, 0));
    onA->create();
    EXPECT_EQ(onA->pivot, translationTransform(dvec3(0.25, 0, 0)));
    EXPECT_EQ(onAnchor->pivot, translationTransform(dvec3(0, 1, 0)));
    EXPECT_EQ(onAnchor->transform, mat34());
}

TEST_F(ConstraintTest, ACopyOwnsItsParameters)
{
    RigidBody* a = body(mat34());
    Constraint* onA = end(a, JointHinge);
    Constraint* other = end(place(nullptr, mat34()), JointHinge);
    pair(onA, other);
    onA->params()->motors[2].velocity = 3.0f;
    EXPECT_EQ(other->params().object, onA->params().object) << "the two ends share one record";
    // The copy isn't put into the scene, so the test has to own and free it.
    const std::unique_ptr<Tool> copy(onA->clone(false, mat34(), mat34()));
    auto* copied = static_cast<Constraint*>(copy.get());
    EXPECT_EQ(copied->kind, JointHinge);
    // The field is read here, not params(), because params() may answer with a partner's record
    // and would hide a copy that has none of its own.
    ASSERT_TRUE(copied->parameters);
    EXPECT_NE(copied->parameters.object, onA->parameters.object);
    copied->parameters->motors[2].velocity = 9.0f;
    EXPECT_EQ(onA->params()->motors[2].velocity, 3.0f);
}

TEST_F(ConstraintTest, TheJointIsDrawnByOneEnd)
{
    RigidBody* a = body(mat34());
    RigidBody* b = body(translationTransform(dvec3(2, 0, 0)));
    Constraint* onA = end(a, JointPoint);
    Constraint* onB = end(b, JointPoint);
    pair(onA, onB);
    EXPECT_NE(onA->isOrdered(), onB->isOrdered()) << "by id before the joint exists";
    EXPECT_EQ(onA->isOrdered(), onA->id < onB->id);
    frames(1);
    // Once the joint exists, the end holding the engine constraint draws it, whatever the ids say;
    // the test doesn't assume which end that is.
    Constraint* owner = onA->constraint ? onA : onB;
    EXPECT_TRUE(owner->isOrdered());
    EXPECT_FALSE((owner == onA ? onB : onA)->isOrdered());
    Constraint* single = end(b, JointPoint);
    EXPECT_FALSE(single->isOrdered()) << "no partner";
}

} // namespace
} // namespace tav::test
