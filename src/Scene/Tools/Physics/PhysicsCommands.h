#pragma once

// Undo commands of the physics objects: their start placement and the merge key of a panel's
// dimension edit. They hold plain pointers to their tools.

#include "Math/Matrix3.h"
#include "Math/Vector.h"
#include "Scene/History/ValueCommand.h"

#include <array>
#include <cstdint>
#include <string>

namespace tav {

class Constraint;
class PhysObj;
class RigidBody;
class Tool;

// Makes the tool's placement the start placement: construction exchanges the start transform and
// start pivot with the tool's transform and pivot held here, and so do undo and redo. Merges with
// the next one for the same tool.
class StartTransformCommand : public ValueCommand {
public:
    void swapValues() override;
    bool sameTarget(Command* other) override;

    Tool* tool;
    PhysObj* physics;
    mat34 transform;
    mat34 pivot;

protected:
    StartTransformCommand(int32_t commandKind, Tool* tool, PhysObj* physics);
};

class CommandRigidBodySetStartTransform : public StartTransformCommand {
public:
    static constexpr int32_t Kind = 28;

    explicit CommandRigidBodySetStartTransform(RigidBody* body);
    std::string name() const override;
};

// The engine constraint is made again on the new start frames: every exchange removes it.
class CommandConstraintSetStartTransform : public StartTransformCommand {
public:
    static constexpr int32_t Kind = 35;

    explicit CommandConstraintSetStartTransform(Constraint* end);
    void swapValues() override;
    std::string name() const override;
};

// The body's dimensions and radius: construction, undo and redo exchange the held pair with the
// body's. Merges with the next one for the same body.
class CommandRigidBodySetDimensions : public ValueCommand {
public:
    static constexpr int32_t Kind = 29;

    CommandRigidBodySetDimensions(RigidBody* body, const vec3& dimensions, float radius);
    void swapValues() override;
    bool sameTarget(Command* other) override;
    std::string name() const override;

    RigidBody* body;
    vec3 dimensions;
    float radius;
};

// Changes nothing: it opens the "RB Dimensions" group of a panel edit and is the group's merge
// key, so that consecutive edits of the same components of one body become one step.
class CommandRigidBodySetDimensionsMask : public Command {
public:
    static constexpr int32_t Kind = 30;

    // One byte per component: x, y, z, radius.
    CommandRigidBodySetDimensionsMask(RigidBody* body, const std::array<uint8_t, 4>& mask);
    // The same body and the same four mask bytes.
    bool sameTarget(Command* other) override;
    std::string name() const override;

    RigidBody* body;
    std::array<uint8_t, 4> mask;
};

} // namespace tav
