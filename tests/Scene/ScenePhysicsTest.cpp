// The physics world's step and the scene's physics hooks: speed clamping and sub-steps, start
// placements, reset, and the frame step with and without the simulation running.

#include "Scene/SceneEditFixtures.h"

#include "Scene/Elements/Mesh/Cloth/SimCloth.h"
#include "Scene/ScenePhysics.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <gtest/gtest.h>

namespace tav::test {
namespace {

int ticks = 0;
void countTick(btDynamicsWorld*, btScalar) { ++ticks; }

// A fresh world for each test, and the options and running state as the program starts.
class ScenePhysicsTest : public SceneEditTest {
protected:
    void SetUp() override
    {
        SceneEditTest::SetUp();
        physics.createWorld();
        physics.dynamicsWorld()->setInternalTickCallback(countTick);
        ticks = 0;
    }
    void TearDown() override
    {
        physics.destroyWorld();
        physics.speed = 1.0f;
        physics.timeStep = 0.0;
        physics.exclusionsApplied = false;
        physics.stepBodies.clear();
        gPhysicsRunning = true;
        SceneEditTest::TearDown();
    }

    RigidBody* body(const mat34& transform)
    {
        return static_cast<RigidBody*>(
            sceneRoot()->addChild(new RigidBody(0, false, 1.0f, Shared<Element>(), transform, mat34(), Material())));
    }

    ScenePhysics& physics = ScenePhysics::instance();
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

    gPhysicsRunning = true;
    scene.stepPhysics(0.5);
    EXPECT_EQ(physics.timeStep, 0.5);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(physics.dynamicsWorld()->getNumCollisionObjects(), 1);
    EXPECT_TRUE(physics.exclusionsApplied);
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

} // namespace
} // namespace tav::test
