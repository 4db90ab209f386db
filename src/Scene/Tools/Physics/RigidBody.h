#pragma once

// tav::RigidBody: a tool simulated as a rigid body (type 10). So far its record: the base body,
// then the body's shape and material values and its start transform and pivot.

#include "Scene/Tool.h"
#include "Scene/Tools/Physics/PhysicsRecord.h"

namespace tav {

class RigidBody : public Tool {
public:
    // Built from its record: the rigid-body defaults, then the record read in the default layout.
    explicit RigidBody(FileInput& in);

    int32_t type() const override;
    bool isGroup() const override;
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    void read(FileInput& in, int32_t payloadSize) override;

    // Puts the body back where the simulation started: transform and pivot from the start ones.
    void restoreStartTransform();

    int32_t isStatic = 0; // 1: moved by the tool
    int32_t shape = 0;    // 0 box, 1 sphere, 2 capsule, 3 two-sphere, 4 cylinder, 5 cone
    float mass = 1.0f;
    vec3 dimensions = vec3(0.5f, 0.5f, 0.5f);
    float radius = 0.0f;
    mat34 startTransform = zeroMatrix();
    mat34 startPivot = zeroMatrix();
    bool startUnset = true;
    float restitution = 0.0f;
    float friction = 0.9f;
    float rollingFriction = 0.0001f;
    float linearDamping = 0.1f;
    float angularDamping = 0.1f;
    bool affectsCloth = false;

private:
    void readShape(FileInput& in);
};

} // namespace tav
