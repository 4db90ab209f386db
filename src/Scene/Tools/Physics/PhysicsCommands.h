#pragma once

// Undo commands of the physics objects: a rigid body's properties (each rebuilding its engine
// body), the start placement of rigid bodies and constraint ends, a start pivot carried along a
// move, and a physics object's membership in the world. They hold plain pointers to their tools.
// The property commands merge with the next one for the same body and property, so that a drag in a
// panel is one step that undoes to the value before it.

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

// ---- rigid-body properties -----------------------------------------------------------------------

// One value of one body: construction, undo and redo exchange the held value with the body's and
// rebuild its engine body.
template <class T>
class RigidBodyValueCommand : public ValueCommand {
public:
    void swapValues() override;
    // The same body and the same property.
    bool sameTarget(Command* other) override;

    RigidBody* body;
    T RigidBody::*property;
    T value;

protected:
    RigidBodyValueCommand(int32_t commandKind, RigidBody* body, T RigidBody::*property, T value);
};

class CommandRigidBodySetType : public RigidBodyValueCommand<int32_t> {
public:
    static constexpr int32_t Kind = 27;

    CommandRigidBodySetType(RigidBody* target, int32_t isStatic);
    std::string name() const override;
};

class CommandRigidBodySetMass : public RigidBodyValueCommand<float> {
public:
    static constexpr int32_t Kind = 31;

    CommandRigidBodySetMass(RigidBody* target, float mass);
    std::string name() const override;
};

// The five material values share one kind; the property index (0 restitution, 1 friction,
// 2 rolling friction, 3 linear damping, 4 angular damping) tells them apart by name and merge.
class CommandRigidBodySetMaterial : public RigidBodyValueCommand<float> {
public:
    static constexpr int32_t Kind = 32;

    CommandRigidBodySetMaterial(RigidBody* target, int propertyIndex, float newValue);
    std::string name() const override;

    int propertyIndex;
};

// The body's dimensions and radius together. Merges with the next one for the same body.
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

// ---- start placements ------------------------------------------------------------------------------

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

// The joint is made again on the new start frames: every exchange removes both ends' engine
// constraint and, while the simulation runs, creates them again at once.
class CommandConstraintSetStartTransform : public StartTransformCommand {
public:
    static constexpr int32_t Kind = 35;

    explicit CommandConstraintSetStartTransform(Constraint* end);
    void swapValues() override;
    std::string name() const override;
};

// The start pivot carried along a move of the tool's pivot: undo and redo exchange it.
class CommandPhysObjectSetStartPivot : public ValueCommand {
public:
    static constexpr int32_t Kind = 26;

    // Takes effect at construction.
    CommandPhysObjectSetStartPivot(PhysObj* physics, const mat34& startPivot);
    void swapValues() override;
    std::string name() const override;

    PhysObj* physics;
    mat34 startPivot;
};

// A tool whose pivot becomes newPivot: a start pivot it has takes the same change (recorded).
void recordStartPivotChange(const Tool& tool, PhysObj& physics, const mat34& newPivot);

// ---- membership in the world ---------------------------------------------------------------------

// Pushed when the tool joins a parent: undo removes its engine object; redo leaves it to the next
// running step to make one again.
class CommandAddObjectToPhysicsWorld : public Command {
public:
    static constexpr int32_t Kind = 24;

    explicit CommandAddObjectToPhysicsWorld(PhysObj* physics);
    void undo() override;
    std::string name() const override;

    PhysObj* physics;
};

// Pushed, done, after the tool's engine object was removed as it left its parent: redo removes it
// again; undo leaves it to the next running step.
class CommandRemoveObjectFromPhysicsWorld : public Command {
public:
    static constexpr int32_t Kind = 25;

    explicit CommandRemoveObjectFromPhysicsWorld(PhysObj* physics);
    void redo() override;
    std::string name() const override;

    PhysObj* physics;
};

} // namespace tav
