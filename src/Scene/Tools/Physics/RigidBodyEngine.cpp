// The engine body of tav::RigidBody: its creation from the tool's world placement, the rebuild in
// place after an edit, the frame step in both directions, its removal and the mouse drag.
//
// The engine sees an unscaled rigid pose: the tool's world matrix with its uniform scale taken out
// (and put into the shape instead) and a reflection turned into a rotation by negating the X axis.
// `world` holds the pose with both put back, as the tool is drawn.

#include "Scene/Tools/Physics/RigidBody.h"

#include "Assert.h"
#include "Communicate.h"
#include "Scene/ScenePhysics.h"
#include "Scene/Tools/Physics/PhysicsEngineMath.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace tav {

namespace {

// The drag's impulse clamp and its error-reduction rate.
constexpr double DRAG_IMPULSE_CLAMP = 30.0;
constexpr double DRAG_TAU = 0.001;

double uniformScaleOf(const mat34& W) { return matrixUniformScale(W.linear()); }

// The engine's rigid pose of a regular world placement: mirrored when `mirror`, unscaled.
mat34 enginePose(const mat34& W, bool mirror, double scale)
{
    const dmat3 R = mirror ? mirrorRotation(W.linear()) : W.linear();
    return toMat34(scaledMatrix(R, 1.0 / scale), W.translation());
}

} // namespace

bool RigidBody::isActive() const { return PhysObj::isActive() && body; }

bool RigidBody::takeWorldPlacement()
{
    const mat34 W = worldMatrix();
    if (!isRegularPlacement(W)) {
        if (!singularWarned)
            Communicate::instance().log("Rigid body not simulated: its placement is singular", Communicate::Warning);
        singularWarned = true;
        return false;
    }
    singularWarned = false;
    // The engine would turn such a body, and the bodies it touches, into NaN.
    const double worldScale = uniformScaleOf(W);
    if (const char* unsound = unsoundForEngine(worldScale)) {
        if (!unsoundWarned)
            Communicate::instance().log(QString("Rigid body not simulated: ") + unsound, Communicate::Warning);
        unsoundWarned = true;
        return false;
    }
    unsoundWarned = false;
    world = W;
    scale = worldScale;
    parentFrame = composeTransforms(mat34Inverse(localMatrix()), W);
    mirror = dmat3Determinant(W.linear()) <= 0.0 ? 1 : 0;
    return true;
}

btRigidBody* RigidBody::makeEngineBody(const mat34& pose) const
{
    const vec4 size = shapeDimensions();
    btCollisionShape* engineShape = createCollisionShape(shape, dvec3(size.x, size.y, size.z), size.w);
    TAV_ASSERT(engineShape);
    btRigidBody* made = makeRigidBody(isStatic ? 0.0f : mass, pose, engineShape, engineMaterial());
    TAV_ASSERT(made);
    return made;
}

void RigidBody::create()
{
    TAV_ASSERT(!body);
    takeStartOnce(*this);
    if (!takeWorldPlacement()) {
        setState(ToCreate);
        return;
    }
    ScenePhysics::instance().addBody(this, makeEngineBody(enginePose(world, mirror, scale)));
    setState(Live);
    if (affectsCloth)
        gClothColliders.insert(this);
}

void RigidBody::rebuildBody()
{
    if (!body)
        return;
    btTransform pose;
    body->getMotionState()->getWorldTransform(pose);
    // The old body stays while the placement cannot be taken: its pose is the one to keep.
    if (!takeWorldPlacement())
        return;
    ScenePhysics::instance().replaceBody(body, makeEngineBody(sceneTransform(pose)));
    setState(Live);
}

void RigidBody::prepareStep()
{
    ScenePhysics::instance().stepBodies.insert(this);
    if (gPhysicsRunning && !body)
        create();
}

void RigidBody::afterStep()
{
    if (!body)
        return;
    if (isStatic) {
        const mat34 W = composeTransforms(localMatrix(), parentFrame);
        if (!isRegularPlacement(W))
            return;
        world = W;
        const btTransform pose = engineTransform(enginePose(W, mirror, uniformScaleOf(W)));
        body->getMotionState()->setWorldTransform(pose);
        body->setWorldTransform(pose);
        return;
    }
    btTransform pose;
    body->getMotionState()->getWorldTransform(pose);
    const mat34 engine = sceneTransform(pose);
    const dmat3 R = mirror ? mirrorRotation(engine.linear()) : engine.linear();
    world = toMat34(scaledMatrix(R, scale), engine.translation());
    followBody(false);
}

void RigidBody::followBody(bool useLiveParent)
{
    if (!body || isStatic)
        return;
    const mat34 frame = useLiveParent && Parent ? Parent->worldMatrix() : parentFrame;
    if (!isInvertible(transform.linear()) || !isInvertible(frame.linear()))
        return;
    pivot = composeTransforms(composeTransforms(mat34Inverse(transform), world), mat34Inverse(frame));
}

void RigidBody::removeFromWorld()
{
    ScenePhysics& physics = ScenePhysics::instance();
    if (body)
        physics.releaseDrag(body);
    followBody(true);
    releaseBody(true);
    setState(Removed);
}

void RigidBody::releaseBody(bool wake)
{
    if (!body)
        return;
    gClothColliders.erase(this);
    ScenePhysics& physics = ScenePhysics::instance();
    physics.removeBody(body);
    if (wake)
        physics.wakeRequested = true;
}

// ---- the mouse drag -----------------------------------------------------------------------------

void RigidBody::beginDrag(Tool* tool, const mat34& at)
{
    if (!tool || !tool->isRigidBody())
        return;
    auto* rigid = static_cast<RigidBody*>(tool);
    ScenePhysics& physics = ScenePhysics::instance();
    btDiscreteDynamicsWorld* engineWorld = physics.dynamicsWorld();
    if (!rigid->body || rigid->isStatic || !engineWorld)
        return;
    physics.releaseDrag(nullptr);
    rigid->body->setActivationState(DISABLE_DEACTIVATION);
    const btVector3 local = rigid->body->getCenterOfMassTransform().inverse() * engineVector(at.translation());
    gDragConstraint = new btPoint2PointConstraint(*rigid->body, local);
    engineWorld->addConstraint(gDragConstraint, false);
    gDragConstraint->m_setting.m_impulseClamp = DRAG_IMPULSE_CLAMP;
    gDragConstraint->m_setting.m_tau = DRAG_TAU;
}

void RigidBody::updateDragPivot(Tool*, const mat34& at)
{
    if (gDragConstraint)
        gDragConstraint->setPivotB(engineVector(at.translation()));
}

void RigidBody::endDrag() { ScenePhysics::instance().releaseDrag(nullptr); }

} // namespace tav
