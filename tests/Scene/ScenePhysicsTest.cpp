// The physics world's step and the scene's physics hooks: speed clamping and sub-steps, start
// placements, reset, the frame step with and without the simulation running, real bodies falling,
// resting and pushed in the engine, and the world's registries keeping every engine constraint off
// freed bodies.

#include "Scene/PhysicsFixtures.h"

#include "Communicate.h"
#include "Scene/Elements/Mesh/Cloth/SimCloth.h"
#include "Scene/History/SceneHistory.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tav::test {
namespace {

int ticks = 0;
void countTick(btDynamicsWorld*, btScalar) { ++ticks; }

// Counts the engine's sub-steps.
class ScenePhysicsTest : public PhysicsTest {
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        physics.dynamicsWorld()->setInternalTickCallback(countTick);
        ticks = 0;
    }
};

TEST_F(ScenePhysicsTest, TheSpeedIsClampedAndSetsTheSubStepBudget)
{
    // One second of simulation needs far more sub-steps than any budget allows.
    const struct {
        float speed, clamped;
        int subSteps;
    } cases[] = {{0.05f, 0.1f, 5}, {0.5f, 0.5f, 5},  {1.0f, 1.0f, 5},
                 {1.5f, 1.5f, 7},  {2.0f, 2.0f, 10}, {10.0f, 2.0f, 10}};
    for (const auto& c : cases) {
        physics.speed = c.speed;
        ticks = 0;
        physics.step(1.0);
        EXPECT_FLOAT_EQ(physics.speed, c.clamped) << c.speed;
        EXPECT_EQ(ticks, c.subSteps) << c.speed;
    }
    EXPECT_EQ(ScenePhysics::maxSubSteps(3.0f), 15);
    EXPECT_EQ(ScenePhysics::maxSubSteps(10.0f), 20);

    // A short frame takes the sub-steps it needs: 1/60 s at speed 1 is two of 1/120 s.
    physics.destroyWorld();
    physics.createWorld();
    physics.dynamicsWorld()->setInternalTickCallback(countTick);
    physics.speed = 1.0f;
    ticks = 0;
    physics.step(1.0 / 60.0 + 1e-9);
    EXPECT_EQ(ticks, 2);
}

// The view starts the world whether or not one is left from before: the old world, with its
// ground, goes before the parts it refers to.
TEST_F(ScenePhysicsTest, StartingAWorldOverAnotherReplacesIt)
{
    physics.updateGroundPlane();
    const btDiscreteDynamicsWorld* old = physics.dynamicsWorld();
    ASSERT_EQ(old->getNumCollisionObjects(), 1);
    physics.createWorld();
    ASSERT_NE(physics.dynamicsWorld(), nullptr);
    EXPECT_EQ(physics.dynamicsWorld()->getNumCollisionObjects(), 0);
    physics.updateGroundPlane();
    EXPECT_EQ(physics.dynamicsWorld()->getNumCollisionObjects(), 1) << "the ground is made again in the new world";
    physics.step(1.0 / 60.0);
}

TEST_F(ScenePhysicsTest, WithoutAWorldNothingSteps)
{
    physics.destroyWorld();
    physics.speed = 10.0f;
    physics.step(1.0);
    EXPECT_EQ(physics.speed, 10.0f);
    EXPECT_EQ(ticks, 0);
}

TEST_F(ScenePhysicsTest, TheFrameStepCollectsBodiesAndStepsOnlyWhileRunning)
{
    RigidBody* a = body(mat34());
    gPhysicsRunning = false;
    scene.stepPhysics(0.5);
    EXPECT_EQ(physics.stepBodies, std::set<Tool*>{a});
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(physics.timeStep, 0.0);
    // Not running: no ground plane, the only collision object there could be.
    EXPECT_EQ(physics.dynamicsWorld()->getNumCollisionObjects(), 0);

    EXPECT_EQ(a->body, nullptr) << "bodies are made only while running";

    gPhysicsRunning = true;
    scene.stepPhysics(0.5);
    EXPECT_EQ(physics.timeStep, 0.5);
    EXPECT_EQ(ticks, 5);
    ASSERT_NE(a->body, nullptr);
    EXPECT_EQ(physics.dynamicsWorld()->getNumCollisionObjects(), 2) << "the ground and the body";
    EXPECT_EQ(physics.RigidBodies.at(a->body), a);
    EXPECT_TRUE(physics.exclusionsApplied);
}

// The one-frame step: the next running frame steps the world once, then the simulation stops and
// the single-step flag is spent; the next frame steps nothing.
TEST_F(ScenePhysicsTest, ASingleStepStepsOneFrameAndStopsTheSimulation)
{
    body(mat34());
    gPhysicsRunning = false;
    scene.stepPhysics(1.0 / 60.0);
    ASSERT_EQ(ticks, 0);
    gPhysicsRunning = true;
    physics.singleStep = true;
    scene.stepPhysics(1.0 / 60.0 + 1e-9);
    EXPECT_EQ(ticks, 2) << "one frame of two sub-steps";
    EXPECT_FALSE(gPhysicsRunning);
    EXPECT_FALSE(physics.singleStep);
    scene.stepPhysics(1.0 / 60.0 + 1e-9);
    EXPECT_EQ(ticks, 2);
    gPhysicsRunning = true;
}

TEST_F(ScenePhysicsTest, ResetPutsBodiesBackWhereTheStartWasLastStored)
{
    RigidBody* a = body(transform(dmat3(), dvec3(0, 5, 0)));
    // Its first engine creation took the start from the tool.
    a->startUnset = false;
    a->startTransform = a->transform;
    a->startPivot = a->pivot;

    // The simulation moves the body through its pivot; the user stores that as the new start.
    a->pivot = transform(rotationX(0.5), dvec3(0, -3, 0));
    const mat34 stored = a->pivot;
    scene.setPhysicsStartTransforms();
    EXPECT_EQ(history.last()->name(), "Physics Start Transforms");
    EXPECT_EQ(a->startPivot, stored);

    a->pivot = transform(dmat3(), dvec3(0, -9, 0));
    a->state = PhysObj::Live;
    physics.exclusionsApplied = true;
    scene.resetPhysics();
    EXPECT_EQ(a->pivot, stored);
    EXPECT_EQ(a->transform, transform(dmat3(), dvec3(0, 5, 0)));
    EXPECT_EQ(a->state, PhysObj::Removed);
    EXPECT_FALSE(physics.exclusionsApplied);

    // Undoing the stored start brings the first one back.
    history.moveTo(history.index - 1);
    EXPECT_EQ(a->startPivot, mat34());
    scene.resetPhysics();
    EXPECT_EQ(a->pivot, mat34());
}

TEST_F(ScenePhysicsTest, ABodyNeverSimulatedKeepsItsPlacementAtReset)
{
    const mat34 placement = transform(rotationZ(1.0), dvec3(1, 2, 3));
    RigidBody* a = body(placement);
    const int steps = history.count();
    scene.setPhysicsStartTransforms();
    EXPECT_EQ(history.count(), steps + 1); // the group, empty: no start to store
    scene.resetPhysics();
    EXPECT_EQ(a->transform, placement);
    EXPECT_EQ(a->pivot, mat34());
}

TEST_F(ScenePhysicsTest, ResetBringsSimulatedClothBackToItsReferenceShape)
{
    auto* cloth = new SimCloth();
    cloth->addVertex(vec3(0, 0, 0));
    cloth->addVertex(vec3(1, 0, 0));
    cloth->referencePositions = {vec3(0, 1, 0), vec3(1, 1, 0)};
    cloth->previousPositions = {vec3(0, -1, 0), vec3(1, -1, 0)};
    Tool* tool = place(nullptr, mat34());
    tool->setSharedElement(Shared<Element>(cloth));
    scene.resetPhysics();
    EXPECT_EQ(cloth->verts[0].pos, vec3(0, 1, 0));
    EXPECT_EQ(cloth->verts[1].pos, vec3(1, 1, 0));
    EXPECT_EQ(cloth->previousPositions, cloth->referencePositions);
}

// ---- real bodies ----------------------------------------------------------------------------------

TEST_F(ScenePhysicsTest, ADroppedBoxRestsOnTheGroundAndResetPutsItBackWhereItStarted)
{
    RigidBody* box = body(mat34());
    frames(180);
    EXPECT_NEAR(height(box), -9.5, 0.01) << "half its size above the ground at -10";
    EXPECT_EQ(box->transform, mat34()) << "the tool keeps the placement the user gave it";
    EXPECT_NEAR(box->pivot.translation().y, -9.5, 0.01) << "the fall lives in the pivot";
    EXPECT_FALSE(box->startUnset);

    scene.resetPhysics();
    EXPECT_EQ(box->body, nullptr);
    EXPECT_EQ(box->state, PhysObj::Removed);
    EXPECT_TRUE(physics.RigidBodies.empty());
    EXPECT_EQ(box->transform, mat34());
    EXPECT_EQ(box->pivot, mat34());

    frames(1);
    ASSERT_NE(box->body, nullptr) << "the next running step makes it again";
    EXPECT_NEAR(height(box), 0.0, 0.01);
}

TEST_F(ScenePhysicsTest, AStaticBoxMovedByItsToolPushesARestingBoxAside)
{
    RigidBody* resting = body(translationTransform(dvec3(0, -9.5, 0)));
    RigidBody* pusher = body(translationTransform(dvec3(-3, -9.5, 0)), true);
    frames(30);
    const double restingX = resting->worldMatrix().translation().x;
    EXPECT_NEAR(restingX, 0.0, 0.01);
    EXPECT_EQ(pusher->body->getInvMass(), 0.0);
    EXPECT_TRUE(pusher->body->isKinematicObject());
    for (int i = 1; i <= 60; ++i) {
        pusher->transform = translationTransform(dvec3(-3.0 + 3.0 * i / 60.0, -9.5, 0));
        frames(1);
    }
    EXPECT_NEAR(pusher->worldMatrix().translation().x, 0.0, 1e-9) << "the engine follows the tool";
    EXPECT_GT(resting->worldMatrix().translation().x, restingX + 0.8) << "pushed out of the way";
}

TEST_F(ScenePhysicsTest, UnderAMirroredParentTheEngineGetsARotationAndTheBodyIsDrawnMirrored)
{
    physics.gravity = vec3();
    physics.groundEnabled = false;
    Tool* mirrored = place(nullptr, transform(scale(-1, 1, 1), dvec3()));
    RigidBody* box = body(transform(rotationZ(0.3), dvec3(1, 2, 0)), false, ShapeBox, mirrored);
    const mat34 placed = box->worldMatrix();
    frames(1);
    ASSERT_NE(box->body, nullptr);
    EXPECT_EQ(box->mirror, 1);
    btTransform pose;
    box->body->getMotionState()->getWorldTransform(pose);
    EXPECT_NEAR(pose.getBasis().determinant(), 1.0, 1e-12) << "a proper rotation";
    EXPECT_NEAR(pose.getOrigin().x(), -1.0, 1e-9);
    expectNearMatrix(box->displayMatrix(mat34()), placed, "drawn where it was placed, reflected");
    EXPECT_LT(dmat3Determinant(box->displayMatrix(mat34()).linear()), 0.0);
}

TEST_F(ScenePhysicsTest, UnderAParentOfScaleTwoTheShapeIsTwiceAsLargeAndTheMassTheSame)
{
    Tool* scaled = place(nullptr, transform(scale(2, 2, 2), dvec3()));
    RigidBody* box = body(mat34(), false, ShapeBox, scaled);
    frames(1);
    ASSERT_NE(box->body, nullptr);
    EXPECT_DOUBLE_EQ(box->scale, 2.0);
    const auto* shape = static_cast<const btBoxShape*>(box->body->getCollisionShape());
    EXPECT_NEAR(shape->getHalfExtentsWithMargin().x(), 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(box->body->getInvMass(), 1.0);
    EXPECT_NEAR(dmat3Determinant(box->displayMatrix(mat34()).linear()), 8.0, 1e-9) << "drawn at its scale";
}

// ---- faults mended --------------------------------------------------------------------------------

// The engine's constraint removal reaches into both bodies: a body freed under a live joint is
// read after it is gone, which the sanitizers report.
TEST_F(ScenePhysicsTest, ABodyIsNeverFreedUnderALiveJoint)
{
    physics.groundEnabled = false;
    const auto [a, b, onA, onB] = hingedPair();
    frames(2);
    ASSERT_NE(jointOf(onA), nullptr);

    b->releaseBody(false);
    EXPECT_TRUE(physics.Constraints.empty()) << "its joint goes before it";
    EXPECT_EQ(jointOf(onA), nullptr);
    frames(2);
    EXPECT_EQ(physics.Constraints.size(), 1u) << "the joint is made again with the body";
}

// The world can go while tools keep their bodies (one here below a tool out of the tree).
TEST_F(ScenePhysicsTest, DestroyingOrReplacingTheWorldReleasesEveryBodyAndJointFirst)
{
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "createWorld over a world" : "destroyWorld");
        physics.createWorld();
        Tool* group = place(nullptr, mat34());
        RigidBody* inGroup = body(mat34(), false, ShapeBox, group);
        RigidBody* other = body(translationTransform(dvec3(3, 0, 0)));
        Constraint* onA = end(inGroup, JointPoint);
        Constraint* onB = end(other, JointPoint);
        pair(onA, onB);
        frames(1);
        ASSERT_NE(jointOf(onA), nullptr);
        group->detachFromParent();
        ASSERT_NE(inGroup->body, nullptr) << "a descendant of a detached tool keeps its body until the next step";

        if (replace)
            physics.createWorld();
        else
            physics.destroyWorld();
        EXPECT_TRUE(physics.RigidBodies.empty());
        EXPECT_TRUE(physics.Constraints.empty());
        EXPECT_EQ(inGroup->body, nullptr);
        EXPECT_EQ(other->body, nullptr);
        EXPECT_EQ(jointOf(onA), nullptr);
        EXPECT_EQ(inGroup->state, PhysObj::Removed);
        history.clearCommands();
        delete group;
        scene.clearScene(false);
    }
}

TEST_F(ScenePhysicsTest, ASingularPlacementMakesNoBodyAndOneWarningUntilItIsRegular)
{
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    Tool* flat = place(nullptr, transform(scale(1, 0, 1), dvec3()));
    RigidBody* box = body(mat34(), false, ShapeBox, flat);
    frames(3);
    EXPECT_EQ(box->body, nullptr);
    EXPECT_EQ(box->state, PhysObj::ToCreate);
    EXPECT_EQ(log.count(), 1);
    EXPECT_EQ(log.at(0).at(1).toInt(), int(Communicate::Warning));

    flat->transform = transform(scale(1, 2, 1), dvec3());
    frames(1);
    ASSERT_NE(box->body, nullptr);
    for (double element : box->world.m)
        EXPECT_TRUE(std::isfinite(element));

    // A static body whose tool is flattened while simulated keeps its last engine pose.
    RigidBody* wall = body(translationTransform(dvec3(5, 0, 0)), true);
    frames(1);
    const mat34 before = wall->world;
    wall->transform = transform(scale(0, 1, 1), dvec3(5, 0, 0));
    frames(1);
    EXPECT_EQ(wall->world, before);
    btTransform pose;
    wall->body->getMotionState()->getWorldTransform(pose);
    EXPECT_NEAR(pose.getOrigin().x(), 5.0, 1e-12);
    EXPECT_NEAR(pose.getBasis().determinant(), 1.0, 1e-12);
}

// Reading decided: the walk meets no tool below one that left the tree, so the step removes the
// engine objects of those, without recording anything.
TEST_F(ScenePhysicsTest, BodiesAndJointsBelowAToolThatLeftTheTreeAreRemovedAtTheNextStep)
{
    Tool* group = place(nullptr, mat34());
    RigidBody* a = body(mat34(), false, ShapeBox, group);
    RigidBody* b = body(translationTransform(dvec3(3, 0, 0)), false, ShapeBox, group);
    Constraint* onA = end(a, JointPoint);
    Constraint* onB = end(b, JointPoint);
    pair(onA, onB);
    frames(1);
    ASSERT_EQ(physics.Constraints.size(), 1u);
    group->detachFromParent();
    const int steps = history.count();
    frames(1);
    EXPECT_TRUE(physics.RigidBodies.empty());
    EXPECT_TRUE(physics.Constraints.empty());
    EXPECT_EQ(history.count(), steps);
    sceneRoot()->addChild(group);
    frames(1);
    EXPECT_EQ(physics.RigidBodies.size(), 2u) << "back in the tree, simulated again";
}

} // namespace
} // namespace tav::test
