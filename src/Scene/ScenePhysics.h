#pragma once

// tav::ScenePhysics: the program-wide physics world. It owns the engine's world objects (Bullet,
// double precision; only ScenePhysics.cpp sees the engine), the set of rigid bodies met by the
// current step, the collision-exclusion pairs, and the options the scene file stores: speed,
// gravity, the ground plane and its height. Rigid bodies and constraint ends are tools of the
// scene tree; the scene's physics step (Scene::stepPhysics) drives the world once per frame.
//
// There is no world before createWorld and after destroyWorld; step does nothing then.

#include "Math/Vector.h"
#include "Memory/Singleton.h"

#include <memory>
#include <set>
#include <unordered_map>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btConstraintSolver;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace tav {

class Tool;

// The simulation runs; set and cleared by the simulation buttons. The program starts running.
extern bool gPhysicsRunning;

class ScenePhysics : public Singleton<ScenePhysics> {
    friend class Singleton<ScenePhysics>;

public:
    ~ScenePhysics() override;
    ScenePhysics(const ScenePhysics&) = delete;
    ScenePhysics& operator=(const ScenePhysics&) = delete;

    // The collision configuration, dispatcher, broadphase, solver (30 iterations) and world, with
    // the gravity option; a world made before is destroyed first (the view's start-up).
    virtual void createWorld();
    // One simulation step of dt seconds: the speed is clamped to its range (and stored so), every
    // body is woken when that was requested, and the world advances by speed × dt in at most
    // maxSubSteps(speed) sub-steps of SUB_STEP seconds.
    virtual void step(double dt);
    // Removes the ground and frees the world (the view's shutdown); nothing without one.
    virtual void destroyWorld();

    // The engine world, or null.
    btDiscreteDynamicsWorld* dynamicsWorld() const { return world.get(); }
    // The collision objects of the world (the ground plane among them); 0 without a world.
    int collisionObjectCount() const;
    // The sub-step budget of a speed: clamp(int(5 speed), 5, 20).
    static int maxSubSteps(float speed);
    static constexpr double SUB_STEP = 1.0 / 120.0;

    // Gives the world the gravity option.
    void applyGravity();
    // When requested: clears the request and activates every body of the world.
    void wakeAllBodies();
    // Creates the static ground plane while it is enabled and the simulation runs, removes it
    // otherwise, and keeps it at the ground height. Nothing without a world.
    void updateGroundPlane();
    // While running, once per start: lets every exclusion pair whose bodies both exist ignore
    // each other; marks them applied when no body was missing.
    void excludeOverlappingPairs();
    // Zeroes the velocities of an engine body; nothing for null.
    static void stopBody(btRigidBody* body);

    // Rigid-body tools met by the current step's walk of the tree.
    std::set<Tool*> stepBodies;
    // Pairs of rigid-body tools that do not collide.
    std::unordered_multimap<Tool*, Tool*> exclusions;
    // While set, a rigid body that leaves the tree keeps its exclusion pairs (around re-parenting).
    bool keepExclusionsOnDetach = false;
    bool wakeRequested = false;
    float speed = 1.0f;
    float minimumSpeed = 0.1f;
    float maximumSpeed = 2.0f;
    vec3 gravity = vec3(0.0f, -10.0f, 0.0f);
    bool groundEnabled = true;
    float groundHeight = -10.0f;
    // Every exclusion pair has been applied to the engine bodies.
    bool exclusionsApplied = false;
    // The time step of the last running step; simulated cloth reads it.
    double timeStep = 0.0;
    // Simulated cloth steps by the last time step times this factor.
    float clothTimeFactor = 1.0f;

private:
    ScenePhysics();
    void createGround();
    void removeGround();

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    // The ground plane body while it exists; never one of the tools' bodies.
    btRigidBody* Ground = nullptr;
};

} // namespace tav
