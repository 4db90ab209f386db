#pragma once

// tav::Constraint: one end of a physics joint (type 11), a two-target tool placed as a child of the
// object it acts on. The two ends of a joint are each other's target; the reference end (the one
// with the primary mark) holds the joint's parameters, shared by both, and gives the engine its
// body A. One end creates the engine constraint; an end whose partner sits on an object that is no
// rigid body anchors its body to the world at the partner's placement. The frame of an end is its
// pivot.
//
// Contents
//   - tool operations, parameters, hierarchy        (Constraint.cpp)
//   - the engine constraint: frames, creation,
//     parameters, following the engine              (ConstraintJoint.cpp)
//   - the scene-file record                          (ConstraintRecord.cpp)

#include "Memory/Shared.h"
#include "Scene/Tools/BiTool/BiToolSimple.h"
#include "Scene/Tools/Physics/PhysObj.h"

#include <array>
#include <cstdint>

class btRigidBody;
class btTypedConstraint;

namespace tav {

struct ConstraintMotor {
    bool on = false;
    // Stored with the joint and never read.
    bool secondFlag = false;
    float velocity = 5.0f;
    // The gamepad input id (InputNames.h) that scales the velocity; 0 "None".
    uint8_t controlInput = 0;
    float force = 1000.0f;
    bool thirdFlag = false;
};

struct ConstraintLimit {
    bool on = false;
    // Degrees for a hinge, lengths for a slider.
    float lower = -60.0f;
    float upper = 60.0f;
};

// The parameters of a joint, shared by its two ends. The hinge and the slider use the third motor
// and limit; the others are kept with the joint for the panel.
struct ConstraintParams {
    std::array<ConstraintMotor, 3> motors;
    std::array<ConstraintLimit, 3> limits;
};

// Joint kinds and what they let move between the two frames.
enum ConstraintKind : int32_t {
    JointPoint = 0,  // a ball joint at the frame origins
    JointFixed = 1,  // nothing
    JointHinge = 2,  // a turn about the frame's z axis; motor and limits
    JointSlider = 3, // a slide along the frame's z axis; motor and linear limits
    JointPlane = 4,  // a move in the frame's xy plane, no turn
    JointSixDof = 5, // turns of at most 0.01 radian about each axis, no move
};
constexpr int32_t CONSTRAINT_KIND_COUNT = 6;

// The motor's target velocity: its velocity times the gamepad input it names (an analog value, or
// a button as 0 or 1); the velocity itself for "None" and for an id outside the table.
float motorVelocity(const ConstraintMotor& motor);

class Constraint : public BiToolSimple, public PhysObj {
public:
    // An end of the kind (0 to 5) at the transform, identity pivot, without partner.
    Constraint(int32_t kind, const mat34& placement);
    // Built from its record: the two-target defaults, then the record read in the default layout.
    explicit Constraint(FileInput& in);
    // It leaves the tree and its engine constraint goes, unrecorded.
    ~Constraint() override;

    // ---- tool operations (Constraint.cpp) -----------------------------------------------------
    int32_t type() const override;
    // An end of the same kind; it gets a copy of the parameters, not the original's.
    Tool* clone(bool select, const mat34& newTransform, const mat34& newPivot) override;
    // A stored start pivot takes the same change as the pivot (recorded), then the base.
    void setParentWithPivot(Tool* P, const mat34& newPivot) override;
    // Recorded as added to the physics world, then the base.
    void setParent(Tool* P) override;
    // The engine constraint is removed (recorded), then the base.
    Tool* detachFromParent() override;
    // On a simulated rigid body while the joint exists: the frame the engine holds.
    mat34 displayMatrix(const mat34& W0) const override;

    // The partner end when it is a constraint, else null.
    Constraint* partner() const;
    // The partner's engine constraint, or null.
    btTypedConstraint* partnerConstraint() const;
    // The end that draws the joint: both ends are in the tree, and this one owns the engine
    // constraint, or neither does and this one's id is the smaller.
    bool isOrdered() const;
    // The joint's parameters, made on first use: the partner's when it has them (then both share
    // one record), else a default record given to both.
    Shared<ConstraintParams>& params();
    // The parameters the engine constraint follows: the reference end's.
    ConstraintParams& jointParams();
    // The reference end (the primary mark) holds the parameters and gives the engine body A.
    bool isReference() const { return primary; }
    // Makes the current placement the start placement (recorded); nothing while the start has
    // never been taken.
    void saveStartTransform();

    // ---- the engine constraint (ConstraintJoint.cpp) ------------------------------------------
    bool isActive() const override;
    void create() override;
    void removeFromWorld() override;
    // While running, rebuilds the joint whenever the end's parent, its engine body or the partner
    // changed; the parameters go to the engine constraint every frame.
    void prepareStep() override;
    // The owner end follows the engine's frames, and so does its partner on a simulated body.
    void afterStep() override;
    // Both ends' engine constraint goes and, while the simulation runs, is made again at once.
    void rebuildJoint();
    // The world has removed the engine constraint: it is forgotten with the parent it was made for.
    void forgetEngineConstraint();

    // ---- the record (ConstraintRecord.cpp) ---------------------------------------------------
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    void read(FileInput& in, int32_t payloadSize) override;
    // The two-target links; an end that is not the reference then keeps no parameters of its own.
    void resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements) override;

    // Empty until first asked for (params).
    Shared<ConstraintParams> parameters;
    int32_t kind = JointPoint;
    // The engine constraint this end made, owned through the physics world.
    btTypedConstraint* constraint = nullptr;
    // What the engine constraint was made for: the parent, its engine body and the partner.
    Tool* recordedParent = nullptr;
    btRigidBody* recordedParentBody = nullptr;
    Constraint* recordedPartner = nullptr;

private:
    void readJointParameters(FileInput& in);
    void createEngineConstraint();
    void applyParameters();
    void followEngineFrames();
};

} // namespace tav
