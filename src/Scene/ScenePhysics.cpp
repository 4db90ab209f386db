// The physics world over the engine. This is the one translation unit that includes the engine's
// headers: everything that calls the engine goes through here.

#include "Scene/ScenePhysics.h"

#include "Assert.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace tav {

bool gPhysicsRunning = true;

namespace {

constexpr int SOLVER_ITERATIONS = 30;

btRigidBody* engineBodyOf(Tool* tool) { return tool->isRigidBody() ? static_cast<RigidBody*>(tool)->body : nullptr; }

} // namespace

ScenePhysics::ScenePhysics() = default;

ScenePhysics::~ScenePhysics() { destroyWorld(); }

void ScenePhysics::createWorld()
{
    // The old world refers to the old dispatcher and configuration: it must go before them.
    destroyWorld();
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get());
    applyGravity();
    world->getSolverInfo().m_numIterations = SOLVER_ITERATIONS;
}

void ScenePhysics::destroyWorld()
{
    removeGround();
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    configuration.reset();
}

int ScenePhysics::maxSubSteps(float speed) { return std::clamp(int(5.0f * speed), 5, 20); }

int ScenePhysics::collisionObjectCount() const { return world ? world->getNumCollisionObjects() : 0; }

void ScenePhysics::step(double dt)
{
    if (!world)
        return;
    speed = speed < minimumSpeed ? minimumSpeed : std::min(speed, maximumSpeed);
    wakeAllBodies();
    world->stepSimulation(speed * dt, maxSubSteps(speed), SUB_STEP);
}

void ScenePhysics::applyGravity()
{
    if (world)
        world->setGravity(btVector3(gravity.x, gravity.y, gravity.z));
}

void ScenePhysics::wakeAllBodies()
{
    if (!wakeRequested || !world)
        return;
    wakeRequested = false;
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        objects[i]->activate(true);
}

void ScenePhysics::updateGroundPlane()
{
    if (!world)
        return;
    if (groundEnabled && gPhysicsRunning && !Ground)
        createGround();
    else if (Ground && (!groundEnabled || !gPhysicsRunning))
        removeGround();
    if (!Ground)
        return;
    const btTransform placement(btMatrix3x3::getIdentity(), btVector3(0, groundHeight, 0));
    Ground->getMotionState()->setWorldTransform(placement);
    Ground->setWorldTransform(placement);
}

void ScenePhysics::createGround()
{
    auto* shape = new btStaticPlaneShape(btVector3(0, 1, 0), 0);
    auto* motionState = new btDefaultMotionState(btTransform::getIdentity());
    Ground = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(0, motionState, shape, btVector3(0, 0, 0)));
    Ground->setRestitution(0);
    Ground->setFriction(1.0);
    Ground->setRollingFriction(0);
    world->addRigidBody(Ground);
}

void ScenePhysics::removeGround()
{
    if (!Ground)
        return;
    delete Ground->getMotionState();
    if (Ground->isInWorld()) {
        TAV_ASSERT(Ground->getNumConstraintRefs() == 0);
        world->removeRigidBody(Ground);
    }
    delete Ground->getCollisionShape();
    delete Ground;
    Ground = nullptr;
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
        if (first->checkCollideWith(second)) {
            first->setIgnoreCollisionCheck(second, true);
            second->setIgnoreCollisionCheck(first, true);
        }
    }
    exclusionsApplied = allApplied;
}

void ScenePhysics::stopBody(btRigidBody* body)
{
    if (!body)
        return;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
}

} // namespace tav
