// The physics world over the engine: its objects, the registries of the tools' bodies and
// constraints, the step and the ground plane.

#include "Scene/ScenePhysics.h"

#include "Assert.h"
#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace tav {

// Builds and frees the Bullet world, advances it, and ties each registered engine object to its
// tool. createWorld has to run before addBody or addConstraint, which assert a world. Those two
// set the tool's pointer, the map entry and the world membership together; removeBody and
// removeConstraint undo all three and then delete the engine object, so it must have been made
// with new. Speed, gravity and ground settings live in members and survive a rebuilt world.
bool gPhysicsRunning = true;
btPoint2PointConstraint* gDragConstraint = nullptr;

namespace {

constexpr int SOLVER_ITERATIONS = 30;

// Kept outside the class so that it can still be read after the singleton is gone.
bool worldDestroyedAtExit = false;

// Compares addresses only. A constraint made on a single body reports Bullet's shared fixed body
// as its second, which matches no registered body.
bool usesBody(const btTypedConstraint& constraint, const btRigidBody* body)
{
    return &constraint.getRigidBodyA() == body || &constraint.getRigidBodyB() == body;
}

} // namespace

ScenePhysics::ScenePhysics() = default;

ScenePhysics::~ScenePhysics()
{
    destroyWorld();
    TAV_ASSERT(RigidBodies.empty());
    TAV_ASSERT(Constraints.empty());
    // Set last: the tools are still being released during destroyWorld, and existing() must not
    // answer null to them yet.
    worldDestroyedAtExit = true;
}

ScenePhysics* ScenePhysics::existing() { return worldDestroyedAtExit ? nullptr : &instance(); }

void ScenePhysics::createWorld()
{
    // The old world refers to the old dispatcher and configuration: it must go before them.
    destroyWorld();
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world keeps plain pointers to the four parts; the members own them, so they have to stay
    // in place as long as the world does.
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get());
    applyGravity();
    world->getSolverInfo().m_numIterations = SOLVER_ITERATIONS;
}

void ScenePhysics::destroyWorld()
{
    // Tools, also those the history holds, outlive the world: each gives its engine object up
    // before the world that holds it goes.
    while (!Constraints.empty())
        removeConstraint(Constraints.begin()->first);
    releaseDrag(nullptr);
    // The loop relies on releaseBody taking its entry out of the map; an entry left behind would
    // repeat it forever.
    while (!RigidBodies.empty())
        RigidBodies.begin()->second->releaseBody(false);
    removeGround();
    // Reverse order of creation, since each later part holds pointers to earlier ones.
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    configuration.reset();
}

// The cast truncates: speed 1.5 gives 7, speed 0.1 gives 0 and is raised to 5. At speed 1 the
// budget covers 5/120, about 0.042 seconds; Bullet drops the simulated time of a longer frame
// beyond that.
int ScenePhysics::maxSubSteps(float speed) { return std::clamp(int(5.0f * speed), 5, 20); }

int ScenePhysics::collisionObjectCount() const { return world ? world->getNumCollisionObjects() : 0; }

void ScenePhysics::step(double dt)
{
    if (!world)
        return;
    // Stays defined even if the minimum exceeds the maximum, where std::clamp would not; the
    // minimum then wins.
    speed = speed < minimumSpeed ? minimumSpeed : std::min(speed, maximumSpeed);
    wakeAllBodies();
    // At speed 1 a frame of 1/60 second takes about two sub-steps. Bullet carries a remainder
    // shorter than one sub-step over to the next call.
    world->stepSimulation(speed * dt, maxSubSteps(speed), SUB_STEP);
}

void ScenePhysics::applyGravity()
{
    // Bullet passes the value to the bodies awake at this moment and to those added later.
    if (world)
        world->setGravity(btVector3(gravity.x, gravity.y, gravity.z));
}

void ScenePhysics::wakeAllBodies()
{
    // Without a world the request stays set, so it is served once there is one.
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
    // The plane shape passes through its own origin facing up, so the height goes entirely into
    // the transform.
    const btTransform placement(btMatrix3x3::getIdentity(), btVector3(0, groundHeight, 0));
    Ground->getMotionState()->setWorldTransform(placement);
    Ground->setWorldTransform(placement);
}

void ScenePhysics::createGround()
{
    auto* shape = new btStaticPlaneShape(btVector3(0, 1, 0), 0);
    auto* motionState = new btDefaultMotionState(btTransform::getIdentity());
    // Mass 0 is what makes a Bullet body static.
    Ground = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(0, motionState, shape, btVector3(0, 0, 0)));
    // Bullet multiplies the values of two touching bodies by default: 0 here stops any bounce, and
    // friction 1 leaves the other body's friction as it is.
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

void ScenePhysics::stopBody(btRigidBody* body)
{
    if (!body)
        return;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
}

// ---- registries ---------------------------------------------------------------------------------

void ScenePhysics::addBody(RigidBody* tool, btRigidBody* body)
{
    TAV_ASSERT(tool && body);
    TAV_ASSERT(world);
    // Overwrites the pointer without freeing anything, so a body the tool held before must already
    // have been removed.
    tool->body = body;
    RigidBodies[body] = tool;
    world->addRigidBody(body);
}

void ScenePhysics::addConstraint(Constraint* tool, btTypedConstraint* constraint)
{
    TAV_ASSERT(tool && constraint);
    TAV_ASSERT(world);
    tool->constraint = constraint;
    Constraints[constraint] = tool;
    world->addConstraint(constraint, false);
}

RigidBody* ScenePhysics::removeBody(btRigidBody* body)
{
    TAV_ASSERT(body);
    // The engine's constraint removal reaches into both of its bodies: none may outlive one.
    std::vector<btTypedConstraint*> onBody;
    // The matches are gathered first because removeConstraint erases from this map, which would
    // invalidate the running iteration.
    for (const auto& registered : Constraints)
        if (usesBody(*registered.first, body))
            onBody.push_back(registered.first);
    for (btTypedConstraint* constraint : onBody)
        removeConstraint(constraint);
    releaseDrag(body);

    const auto found = RigidBodies.find(body);
    // A body that is not registered is still taken out and freed; the answer is then null.
    RigidBody* tool = found == RigidBodies.end() ? nullptr : found->second;
    delete body->getMotionState();
    if (body->isInWorld()) {
        TAV_ASSERT(body->getNumConstraintRefs() == 0);
        world->removeRigidBody(body);
    }
    delete body->getCollisionShape();
    if (tool) {
        // Cleared before the state changes, so that a tool in the removed state never names a body
        // about to be freed.
        tool->body = nullptr;
        tool->setState(PhysObj::Removed);
        RigidBodies.erase(found);
    }
    delete body;
    return tool;
}

Constraint* ScenePhysics::removeConstraint(btTypedConstraint* constraint)
{
    TAV_ASSERT(constraint);
    const auto found = Constraints.find(constraint);
    TAV_ASSERT(found != Constraints.end());
    Constraint* tool = found->second;
    if (world)
        world->removeConstraint(constraint);
    tool->forgetEngineConstraint();
    Constraints.erase(found);
    delete constraint;
    return tool;
}

void ScenePhysics::replaceBody(btRigidBody* old, btRigidBody* replacement)
{
    TAV_ASSERT(old && replacement);
    // The velocities must be read now, because removeBody frees the old body.
    replacement->setLinearVelocity(old->getLinearVelocity());
    replacement->setAngularVelocity(old->getAngularVelocity());
    if (old->isInWorld())
        TAV_ASSERT(old->getNumConstraintRefs() == 0);
    RigidBody* tool = removeBody(old);
    TAV_ASSERT(tool);

    std::vector<Tool*> partners;
    // The pairs are taken out and added again because addExclusion ignores a stored pair, and the
    // new body would then never get its ignore entries.
    for (auto pair = exclusions.begin(); pair != exclusions.end();) {
        if (pair->first == tool || pair->second == tool) {
            partners.push_back(pair->first == tool ? pair->second : pair->first);
            pair = exclusions.erase(pair);
        } else {
            ++pair;
        }
    }
    addBody(tool, replacement);
    tool->setState(PhysObj::Live);
    for (Tool* partner : partners)
        if (partner && partner != tool)
            addExclusion(tool, partner, false);
}

void ScenePhysics::removeUnmetObjects()
{
    std::vector<PhysObj*> unmet;
    // Works only after the walk has filled both sets; with empty sets every registered object
    // would go. Removal changes the registries, hence the separate list, with constraint ends
    // ahead of bodies.
    for (const auto& [engineConstraint, end] : Constraints)
        if (!stepEnds.count(end))
            unmet.push_back(end);
    for (const auto& [engineBody, tool] : RigidBodies)
        if (!stepBodies.count(tool))
            unmet.push_back(tool);
    for (PhysObj* object : unmet)
        object->removeFromWorld();
}

void ScenePhysics::releaseDrag(btRigidBody* body)
{
    if (!gDragConstraint || (body && &gDragConstraint->getRigidBodyA() != body))
        return;
    // Done before the delete, since the body is reached through the constraint.
    gDragConstraint->getRigidBodyA().activate(false);
    if (world)
        world->removeConstraint(gDragConstraint);
    delete gDragConstraint;
    gDragConstraint = nullptr;
}

} // namespace tav
