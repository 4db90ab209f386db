#pragma once

// tav::RigidBody: a tool simulated as a rigid body of the physics engine (type 10). Its record:
// the base body, then the body's shape and material values and its start transform and pivot.
// The engine body is created by the physics step while the simulation runs.

#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/Physics/PhysObj.h"

#include <set>

class btRigidBody;

namespace tav {

class RigidBody;

// The rigid bodies simulated cloth collides with (GUI thread only). A body leaves it when it is
// destroyed.
extern std::set<RigidBody*> gClothColliders;

class RigidBody : public Tool, public PhysObj {
public:
    // Shape code as `shape`; a static body is moved by the tool, a dynamic one by the engine.
    RigidBody(int32_t shape, bool isStatic, float mass, const Shared<Element>& element, const mat34& toolTransform,
              const mat34& toolPivot, const Material& toolMaterial);
    // Built from its record: the rigid-body defaults, then the record read in the default layout.
    explicit RigidBody(FileInput& in);
    ~RigidBody() override;

    int32_t type() const override;
    // A rigid body of the same shape and physical properties at the new placement, not simulated
    // yet, its start placement not taken.
    Tool* clone(bool select, const mat34& newTransform, const mat34& newPivot) override;
    bool isGroup() const override;
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    void read(FileInput& in, int32_t payloadSize) override;

    // Puts the body back where the simulation started: the engine body goes, transform and pivot
    // come from the start ones.
    void restoreStartTransform();
    // Makes the current placement the start placement (recorded); nothing while the start has
    // never been taken.
    void saveStartTransform();
    // New dimensions and radius as one recorded step ("RB Dimensions"); false, and nothing
    // recorded, when all four equal the current values.
    bool setDimensions(const vec3& newDimensions, float newRadius);
    // Stops the engine body; nothing without one.
    void resetVelocities();

    // The mouse drag of a simulated body: it starts at the picked point (the translation of
    // `at`), follows the pointer, and ends. The physics world has no drag constraint yet, so a
    // grabbed body keeps to the simulation.
    static void beginDrag(Tool* body, const mat34& at);
    static void updateDragPivot(Tool* body, const mat34& at);
    static void endDrag();

    // ---- physics object ----
    bool isActive() const override;
    // Joins the step's bodies.
    void prepareStep() override;

    int32_t isStatic = 0; // 1: moved by the tool
    int32_t shape = 0;    // 0 box, 1 sphere, 2 capsule, 3 two-sphere, 4 cylinder, 5 cone
    float mass = 1.0f;
    vec3 dimensions = vec3(0.5f, 0.5f, 0.5f);
    float radius = 0.0f;
    // The uniform scale of the tool's world matrix at the last body build (the cube root of the
    // absolute value of its determinant); the body's size in the world is its dimensions times it.
    double scale = 1.0;
    float restitution = 0.0f;
    float friction = 0.9f;
    float rollingFriction = 0.0001f;
    float linearDamping = 0.1f;
    float angularDamping = 0.1f;
    bool affectsCloth = false;
    // Owned through the physics world; null while the body is not simulated.
    btRigidBody* body = nullptr;

private:
    void readShape(FileInput& in);
};

} // namespace tav
