// The engine constraint of tav::Constraint: the ends' frames as the engine takes them, the joint's
// creation by kind between two bodies or between one body and the world, the parameters applied
// every frame, and the ends following the engine's frames.
//
// An end's frame is its pivot in its parent's space. The engine body is unscaled and, under a
// mirrored parent, reflected in X: the frame's origin is scaled (and mirrored) into the body's
// space and its axes turned into a rotation; the mirror code (bit 1 the parent is mirrored, bit 0
// the frame itself is a reflection) undoes that when the engine's frames come back.

#include "Scene/Tools/Physics/Constraint.h"

#include "Assert.h"
#include "Communicate.h"
#include "GamepadMonitor.h"
#include "Math/Angles.h"
#include "Math/DirectionFrames.h"
#include "Scene/ScenePhysics.h"
#include "Scene/Tools/Physics/PhysicsEngineMath.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace tav {

namespace {

constexpr uint8_t MIRRORED_PARENT = 2;
constexpr uint8_t REFLECTED_FRAME = 1;
constexpr int ANALOG_INPUTS = 6;
constexpr int FIRST_BUTTON_INPUT = 7;
constexpr int LAST_INPUT = 22;
constexpr double DEGREES = PI / 180.0;
// The six-degree springs, and the turn the tilt joint allows.
constexpr double SPRING_DAMPING = 0.1;
constexpr double TILT_LIMIT = 0.01;
// Hinge limits: softness, bias and relaxation; a lower limit above the upper one frees it.
constexpr double LIMIT_SOFTNESS = 0.9;
constexpr double LIMIT_BIAS = 0.3;
constexpr double LIMITED_RELAXATION = 0.0;
constexpr double FREE_RELAXATION = 1.0;
constexpr double FREE_LOWER = 1.0;
constexpr double FREE_UPPER = 0.0;

RigidBody* rigidParentOf(const Tool& end)
{
    return end.Parent && end.Parent->isRigidBody() ? static_cast<RigidBody*>(end.Parent) : nullptr;
}

btRigidBody* parentBodyOf(const Tool& end)
{
    const RigidBody* parent = rigidParentOf(end);
    return parent ? parent->body : nullptr;
}

uint8_t mirrorFrameCode(const dmat3& R, bool parentMirrored)
{
    return uint8_t((parentMirrored ? MIRRORED_PARENT : 0) | (dmat3Determinant(R) < 0.0 ? REFLECTED_FRAME : 0));
}

// Negates the X component of every axis: the frame seen from a body reflected in X.
dmat3 reflectedInParent(const dmat3& R)
{
    dmat3 out = R;
    for (int axis = 0; axis < 3; ++axis)
        out.m[3 * axis] = -out.m[3 * axis];
    return out;
}

// A frame with its code applied or undone: either way the same exchanges, in opposite order.
mat34 mirroredFrame(const mat34& F, uint8_t code, bool undo)
{
    const bool parent = (code & MIRRORED_PARENT) != 0;
    const bool turn = parent != ((code & REFLECTED_FRAME) != 0);
    dmat3 R = F.linear();
    dvec3 t = F.translation();
    if (parent && !undo)
        R = reflectedInParent(R);
    if (turn)
        R = mirrorRotation(R);
    if (parent && undo)
        R = reflectedInParent(R);
    if (parent)
        t.x = -t.x;
    return toMat34(R, t);
}

// The engine's frame of a kind: orthonormal from the frame's x and z axes (the slider's x axis is
// the end's z axis), the origin alone for the ball joint.
mat34 kindFrame(const mat34& F, int32_t kind)
{
    if (kind == JointPoint)
        return translationTransform(F.translation());
    dvec3 x = F.axis(0), z = F.axis(2);
    const dmat3 R = frameFromTwoAxes(x, z, false, false);
    if (kind != JointSlider)
        return toMat34(R, F.translation());
    dmat3 permuted;
    permuted.setAxis(0, R.axis(2));
    permuted.setAxis(1, R.axis(0));
    permuted.setAxis(2, R.axis(1));
    return toMat34(permuted, F.translation());
}

// Back from the engine's frame of a kind to the end's axes.
mat34 endFrame(const mat34& E, int32_t kind, const mat34& currentPivot)
{
    if (kind == JointPoint)
        return toMat34(currentPivot.linear(), E.translation());
    if (kind != JointSlider)
        return E;
    dmat3 R;
    R.setAxis(0, E.axis(1));
    R.setAxis(1, E.axis(2));
    R.setAxis(2, E.axis(0));
    return toMat34(R, E.translation());
}

// An end's pivot as the engine frame in its body's space; its code goes to `code`.
mat34 bodyFrame(const Constraint& end, const RigidBody& parent, uint8_t& code)
{
    code = mirrorFrameCode(end.pivot.linear(), parent.mirror != 0);
    mat34 F = end.pivot;
    F.setTranslation(F.translation() * parent.scale);
    return kindFrame(mirroredFrame(F, code, false), end.kind);
}

// The partner's pivot in the world, as the frame of the world side of a one-body joint.
mat34 worldFrame(Constraint& end)
{
    const mat34 W = end.pivotWorldMatrix();
    end.mirror = mirrorFrameCode(W.linear(), false);
    return kindFrame(mirroredFrame(W, end.mirror, false), end.kind);
}

btScalar wrappedAngle(double angle) { return btNormalizeAngle(angle); }

btTypedConstraint* makeSixDof(btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB,
                              int32_t kind)
{
    auto* joint = new btGeneric6DofSpring2Constraint(a, b, frameA, frameB, RO_XYZ);
    for (int dof = 0; dof < 6; ++dof) {
        joint->setStiffness(dof, 0.0, true);
        joint->setDamping(dof, SPRING_DAMPING, true);
    }
    if (kind == JointPlane) {
        joint->setAngularLowerLimit(btVector3(0, 0, 0));
        joint->setAngularUpperLimit(btVector3(0, 0, 0));
        joint->setLinearLowerLimit(btVector3(1, 1, 0));
        joint->setLinearUpperLimit(btVector3(0, 0, 0));
    } else {
        const btScalar limit = wrappedAngle(TILT_LIMIT);
        joint->setAngularLowerLimit(btVector3(0, 0, 0));
        joint->setAngularUpperLimit(btVector3(limit, limit, limit));
    }
    return joint;
}

// Between two bodies, A's frame and B's frame each in its body's space.
btTypedConstraint* makeTwoBodyJoint(int32_t kind, btRigidBody& a, btRigidBody& b, const mat34& frameA,
                                    const mat34& frameB)
{
    const btTransform A = engineTransform(frameA), B = engineTransform(frameB);
    switch (kind) {
    case JointPoint: return new btPoint2PointConstraint(a, b, A.getOrigin(), B.getOrigin());
    case JointFixed: return new btFixedConstraint(a, b, A, B);
    case JointHinge: return new btHingeConstraint(a, b, A, B, false);
    case JointSlider: return new btSliderConstraint(a, b, A, B, false);
    default: return makeSixDof(a, b, A, B, kind);
    }
}

// A body held to the world: frame A in the body's space, frame B in the world.
btTypedConstraint* makeOneBodyJoint(int32_t kind, btRigidBody& a, const mat34& frameA, const mat34& frameB)
{
    const btTransform A = engineTransform(frameA), B = engineTransform(frameB);
    btRigidBody& fixed = btTypedConstraint::getFixedBody();
    switch (kind) {
    case JointPoint: return new btPoint2PointConstraint(a, A.getOrigin());
    case JointFixed: return new btFixedConstraint(a, fixed, A, B);
    case JointHinge:
        // The engine's hinge on one body takes frame A's axes, read in the world, for the world's
        // side: the side is given where frame A stands in the world now, so the axis holds on a
        // body turned off the world's axes.
        return new btHingeConstraint(a, fixed, A, a.getCenterOfMassTransform() * A, false);
    case JointSlider: return new btSliderConstraint(a, fixed, A, B, false);
    default: return makeSixDof(a, fixed, A, B, kind);
    }
}

// The engine's frame of one side of a joint, in that side's body space.
mat34 engineFrameOf(const btTypedConstraint& joint, bool sideA)
{
    switch (joint.getConstraintType()) {
    case POINT2POINT_CONSTRAINT_TYPE: {
        const auto& point = static_cast<const btPoint2PointConstraint&>(joint);
        return translationTransform(sceneVector(sideA ? point.getPivotInA() : point.getPivotInB()));
    }
    case HINGE_CONSTRAINT_TYPE: {
        const auto& hinge = static_cast<const btHingeConstraint&>(joint);
        return sceneTransform(sideA ? hinge.getAFrame() : hinge.getBFrame());
    }
    case SLIDER_CONSTRAINT_TYPE: {
        const auto& slider = static_cast<const btSliderConstraint&>(joint);
        return sceneTransform(sideA ? slider.getFrameOffsetA() : slider.getFrameOffsetB());
    }
    default: {
        const auto& sixDof = static_cast<const btGeneric6DofSpring2Constraint&>(joint);
        return sceneTransform(sideA ? sixDof.getFrameOffsetA() : sixDof.getFrameOffsetB());
    }
    }
}

// The end on a simulated body takes its side's engine frame back as its pivot.
void followFrame(Constraint& end, const btTypedConstraint& joint)
{
    const RigidBody* parent = rigidParentOf(end);
    if (!parent || !parent->body)
        return;
    const bool sideA = &joint.getRigidBodyA() == parent->body;
    mat34 F = mirroredFrame(endFrame(engineFrameOf(joint, sideA), end.kind, end.pivot), end.mirror, true);
    F.setTranslation(F.translation() * (1.0 / parent->scale));
    end.pivot = F;
    end.world = composeTransforms(end.pivot, parent->worldMatrix());
}

} // namespace

float motorVelocity(const ConstraintMotor& motor)
{
    const int input = motor.controlInput;
    const float analog[ANALOG_INPUTS] = {gamepadInput.leftX,  gamepadInput.leftY, gamepadInput.rightX,
                                         gamepadInput.rightY, gamepadInput.l2,    gamepadInput.r2};
    if (input >= 1 && input <= ANALOG_INPUTS)
        return motor.velocity * analog[input - 1];
    if (input >= FIRST_BUTTON_INPUT && input <= LAST_INPUT)
        return motor.velocity * float((gamepadInput.currentButtons >> (input - FIRST_BUTTON_INPUT)) & 1);
    return motor.velocity;
}

bool Constraint::isActive() const { return PhysObj::isActive() && constraint; }

void Constraint::forgetEngineConstraint()
{
    constraint = nullptr;
    recordedParent = nullptr;
    recordedParentBody = nullptr;
    recordedPartner = nullptr;
    setState(Removed);
}

void Constraint::removeFromWorld()
{
    if (constraint) {
        ScenePhysics& physics = ScenePhysics::instance();
        physics.removeConstraint(constraint);
        physics.wakeRequested = true;
    }
    setState(Removed);
}

void Constraint::rebuildJoint()
{
    Constraint* other = partner();
    removeFromWorld();
    if (other)
        other->removeFromWorld();
    if (!gPhysicsRunning)
        return;
    create();
    if (other)
        other->create();
}

void Constraint::create()
{
    TAV_ASSERT(!constraint);
    Constraint* other = partner();
    if (startUnset) {
        takeStartOnce(*this);
    } else {
        transform = startTransform;
        pivot = startPivot;
        // A partner whose start was never taken has none to go back to.
        if (other && !other->startUnset) {
            other->transform = other->startTransform;
            other->pivot = other->startPivot;
        }
    }
    recordedParent = Parent;
    recordedParentBody = parentBodyOf(*this);
    recordedPartner = other;
    if (!other || Parent == other->Parent || kind < 0 || kind >= CONSTRAINT_KIND_COUNT) {
        deactivate();
        return;
    }
    if (!rigidParentOf(*this) || other->constraint) {
        setState(Live);
        return;
    }
    createEngineConstraint();
}

void Constraint::createEngineConstraint()
{
    Constraint& other = *partner();
    RigidBody& parent = *rigidParentOf(*this);
    RigidBody* otherParent = rigidParentOf(other);
    if (parent.isStatic && (!otherParent || otherParent->isStatic)) {
        deactivate();
        return;
    }
    if (!parent.body || (otherParent && !otherParent->body)) {
        setState(Live);
        return;
    }
    btTypedConstraint* made = nullptr;
    if (otherParent) {
        // The reference end gives body A; with both marks alike (a damaged file) this end does.
        const bool thisIsA = isReference() || !other.isReference();
        Constraint& endA = thisIsA ? *this : other;
        Constraint& endB = thisIsA ? other : *this;
        RigidBody& bodyA = thisIsA ? parent : *otherParent;
        RigidBody& bodyB = thisIsA ? *otherParent : parent;
        const mat34 frameA = bodyFrame(endA, bodyA, endA.mirror);
        const mat34 frameB = bodyFrame(endB, bodyB, endB.mirror);
        made = makeTwoBodyJoint(kind, *bodyA.body, *bodyB.body, frameA, frameB);
    } else {
        const mat34 frameA = bodyFrame(*this, parent, mirror);
        made = makeOneBodyJoint(kind, *parent.body, frameA, worldFrame(other));
    }
    TAV_ASSERT(made);
    ScenePhysics::instance().addConstraint(this, made);
    setState(Live);
    followEngineFrames();
}

void Constraint::prepareStep()
{
    ScenePhysics::instance().stepEnds.insert(this);
    if (gPhysicsRunning) {
        Constraint* other = partner();
        if (Parent != recordedParent || parentBodyOf(*this) != recordedParentBody || other != recordedPartner) {
            if (other)
                other->removeFromWorld();
            removeFromWorld();
            if (other)
                other->create();
            create();
        }
    }
    if (constraint)
        applyParameters();
}

void Constraint::applyParameters()
{
    const ConstraintParams& joint = jointParams();
    const ConstraintMotor& motor = joint.motors[2];
    const ConstraintLimit& limit = joint.limits[2];
    if (kind == JointHinge) {
        auto* hinge = static_cast<btHingeConstraint*>(constraint);
        hinge->enableAngularMotor(motor.on, motorVelocity(motor), motor.force);
        if (limit.on)
            hinge->setLimit(limit.lower * DEGREES, limit.upper * DEGREES, LIMIT_SOFTNESS, LIMIT_BIAS,
                            LIMITED_RELAXATION);
        else
            hinge->setLimit(FREE_LOWER, FREE_UPPER, LIMIT_SOFTNESS, LIMIT_BIAS, FREE_RELAXATION);
    } else if (kind == JointSlider) {
        auto* slider = static_cast<btSliderConstraint*>(constraint);
        slider->setPoweredLinMotor(motor.on);
        if (motor.on) {
            slider->setTargetLinMotorVelocity(motorVelocity(motor));
            slider->setMaxLinMotorForce(motor.force);
        }
        slider->setLowerLinLimit(limit.on ? limit.lower : FREE_LOWER);
        slider->setUpperLinLimit(limit.on ? limit.upper : FREE_UPPER);
    }
}

void Constraint::afterStep()
{
    if (constraint)
        followEngineFrames();
}

void Constraint::followEngineFrames()
{
    followFrame(*this, *constraint);
    if (Constraint* other = partner())
        followFrame(*other, *constraint);
}

} // namespace tav
