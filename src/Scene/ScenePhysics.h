#pragma once

// tav::ScenePhysics: the program-wide physics world. It owns the engine's world objects (Bullet,
// double precision; no header of ours includes the engine's), the registries that map engine
// bodies and constraints back to their tools, the set of rigid bodies met by the current step, the
// collision-exclusion pairs with the queue of deferred overlap tests, and the options the scene
// file stores: speed, gravity, the ground plane and its height. Rigid bodies and constraint ends
// are tools of the scene tree; the scene's physics step (Scene::stepPhysics) drives the world once
// per frame.
//
// Contents
//   - world, registries, step and ground            (ScenePhysics.cpp)
//   - collision exclusions and overlap tests         (ScenePhysicsExclusions.cpp)
//   - the physics chunk of the scene file            (ScenePhysicsRecord.cpp)
//
// Invariants: an engine body is in RigidBodies exactly while it is in the world and its tool's
// `body` names it; the same for Constraints and a constraint end's engine constraint. The ground is
// in neither. An engine constraint never outlives one of its bodies: removing a body first removes
// every registered constraint on it and the drag. There is no world before createWorld and after
// destroyWorld; step does nothing then.

#include "Math/Vector.h"
#include "Memory/Singleton.h"

#include <deque>
#include <memory>
#include <ostream>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btConstraintSolver;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btPoint2PointConstraint;
class btRigidBody;
class btTypedConstraint;

namespace tav {

class Command;
class CommandPhysicsExcludeOverlapping;
class Constraint;
class FileInput;
class RigidBody;
class Tool;

// The simulation runs; set and cleared by the simulation buttons. The program starts running.
extern bool gPhysicsRunning;
// The mouse drag of a rigid body: a point-to-point constraint on the dragged body alone; null
// while nothing is dragged. One drag at a time (RigidBody::beginDrag).
extern btPoint2PointConstraint* gDragConstraint;

// A deferred overlap test: the tools of a joint just made, tested pairwise once their bodies exist.
struct OverlapTestRequest {
    std::vector<Tool*> tools;
    // The history entry that was current when the test was queued: the exclusions it finds are
    // recorded inside it. Checked against the history before use.
    Command* entry = nullptr;
    // Dropped from the queue when it is undone or destroyed, so the queue never outlives it.
    CommandPhysicsExcludeOverlapping* command = nullptr;
};

class ScenePhysics : public Singleton<ScenePhysics> {
    friend class Singleton<ScenePhysics>;

public:
    ~ScenePhysics() override;
    ScenePhysics(const ScenePhysics&) = delete;
    // The world while it exists; null once it has been destroyed at exit, when tools destroyed
    // later have nothing left to leave.
    static ScenePhysics* existing();
    ScenePhysics& operator=(const ScenePhysics&) = delete;

    // ---- world (ScenePhysics.cpp) -------------------------------------------------------------
    // The collision configuration, dispatcher, broadphase, solver (30 iterations) and world, with
    // the gravity option; a world made before is destroyed first (the view's start-up).
    virtual void createWorld();
    // One simulation step of dt seconds: the speed is clamped to its range (and stored so), every
    // body is woken when that was requested, and the world advances by speed × dt in at most
    // maxSubSteps(speed) sub-steps of SUB_STEP seconds.
    virtual void step(double dt);
    // Releases every engine constraint, the drag, every body and the ground, each tool left
    // without its engine object in the removed state, then frees the world (the view's shutdown).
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
    // Zeroes the velocities of an engine body; nothing for null.
    static void stopBody(btRigidBody* body);

    // ---- registries (ScenePhysics.cpp) --------------------------------------------------------
    // The tool takes the body as its own; the body joins the registry and the world. Both non-null.
    void addBody(RigidBody* tool, btRigidBody* body);
    // The same for a constraint end's engine constraint, added with collisions between its bodies
    // left enabled (so the bodies hold no references to it).
    void addConstraint(Constraint* tool, btTypedConstraint* constraint);
    // Removes every registered constraint on the body and the drag when it holds the body, then
    // takes the body out of the world and frees it with its motion state and shape; its tool is
    // left without body in the removed state. Answers that tool.
    RigidBody* removeBody(btRigidBody* body);
    // Takes the constraint out of the world and frees it; its tool is left without one in the
    // removed state. Answers that tool. The constraint must be registered.
    Constraint* removeConstraint(btTypedConstraint* constraint);
    // A body rebuilt in place: the new one takes the old one's velocities and exclusion pairs and
    // its tool; the constraints on the old one are removed (their ends rebuild them at the next
    // step) and the old one is freed.
    void replaceBody(btRigidBody* old, btRigidBody* replacement);
    // Removes the drag when it holds the body (null: whatever it holds), waking that body.
    void releaseDrag(btRigidBody* body);
    // After the step's walk: the engine objects of the tools it did not meet (left the tree with
    // an ancestor) are removed, unrecorded.
    void removeUnmetObjects();

    // ---- collision exclusions (ScenePhysicsExclusions.cpp) -----------------------------------
    // Each unordered pair of tools is stored once, under the order of their addresses.
    static std::pair<Tool*, Tool*> orderedPair(Tool* a, Tool* b);
    bool hasExclusion(Tool* a, Tool* b) const;
    // Stores the pair (nothing for null tools, a tool with itself or a stored pair), recorded as
    // "Remove Collision" when record is set, and applies it when both bodies exist.
    void addExclusion(Tool* a, Tool* b, bool record);
    // Takes a stored pair out ("Add Collision" when recorded) and lets the bodies collide again; a
    // pair not stored changes nothing but makes the next running step apply every pair again.
    void removeExclusion(Tool* a, Tool* b, bool record);
    // Recorded, against every tool of stepBodies.
    void excludeFromAll(Tool* tool);
    void includeWithAll(Tool* tool);
    // A tool being destroyed: every pair of it goes, whatever the partner, unrecorded, and it leaves
    // the step's bodies and the queued overlap tests, so that nothing here names it afterwards.
    void forgetTool(Tool* tool);
    // A fresh clone takes the pairs its original had with the other tools of the same copy (the
    // copy-marked tools already copied, through their copy pointers), recorded. Each pair within
    // a copied group is so taken over once, when the later of its two tools is cloned.
    void copyExclusionsToClone(Tool* original, Tool* clone);
    // Every pair of stepBodies stored ("Remove Collisions") or taken out ("Reset Collisions"), as
    // one history group.
    void removeCollisions();
    void resetCollisions();
    // Empties every contact manifold between the two tools' bodies.
    void clearContacts(Tool* a, Tool* b);
    // Step 4 of the frame, while running and until all are applied: applies every stored pair whose
    // bodies exist, then runs the queued overlap tests whose bodies exist and empties the queue.
    void excludeOverlappingPairs();
    // Queues a deferred overlap test (the current history entry recorded with it).
    void queueOverlapTest(CommandPhysicsExcludeOverlapping* command, const std::vector<Tool*>& tools);
    // Takes the command's request out of the queue; false when it holds none.
    bool dropOverlapTest(const CommandPhysicsExcludeOverlapping* command);

    // ---- physics chunk (ScenePhysicsRecord.cpp) ------------------------------------------------
    // The exclusion pairs between written tools (the tools in file order, each tool's stream index
    // its position), sorted by their stream indices, then the options.
    void save(std::ostream& out, const std::vector<Tool*>& writtenTools) const;
    // The pairs between loaded rigid bodies (tools in file order, null for a tool not kept) and,
    // from the files that hold them, the options. A damaged chunk is reported; what it could not
    // hold is skipped.
    void load(FileInput& in, const std::vector<Tool*>& loadedTools);

    // ---- state -----------------------------------------------------------------------------------
    std::unordered_map<btRigidBody*, RigidBody*> RigidBodies;
    std::unordered_map<btTypedConstraint*, Constraint*> Constraints;
    // Rigid-body tools and constraint ends met by the current step's walk of the tree.
    std::set<Tool*> stepBodies;
    std::set<Tool*> stepEnds;
    // Pairs of rigid-body tools that do not collide, each under orderedPair.
    std::unordered_multimap<Tool*, Tool*> exclusions;
    std::deque<OverlapTestRequest> pendingOverlapTests;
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
    // The next running step is the only one: it stops the simulation (gPhysicsRunning) after it.
    bool singleStep = false;
    // The time step of the last running step; simulated cloth reads it.
    double timeStep = 0.0;
    // Simulated cloth steps by the last time step times this factor.
    float clothTimeFactor = 1.0f;

private:
    ScenePhysics();
    void createGround();
    void removeGround();
    // Lets the two bodies ignore (or check again) collisions with each other.
    static void setIgnored(btRigidBody* a, btRigidBody* b, bool ignored);
    void applyExclusion(Tool* a, Tool* b);
    void runOverlapTest(const OverlapTestRequest& request);
    // The request's entry when it is still a group of the history, else null.
    Command* recordingEntry(const OverlapTestRequest& request) const;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    // The ground plane body while it exists; never one of the tools' bodies.
    btRigidBody* Ground = nullptr;
};

} // namespace tav
