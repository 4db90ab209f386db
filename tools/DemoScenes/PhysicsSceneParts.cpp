/*
 * Builds physics rigs from world placements, turning each into its parent's frame before the new
 * tool is attached. Parents must therefore already stand where they belong, and bodies must exist
 * before the joints that link them. World options and collision exclusions go to the one shared
 * ScenePhysics instead of the tool tree.
 */
#include "PhysicsSceneParts.h"

#include "DemoSceneMaterial.h"
#include "DemoScenePlacement.h"

#include "Math/Rotation.h"
#include "Scene/Base/Material.h"
#include "Scene/ScenePhysics.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"

namespace tav::demo {

namespace {

// The end's frame is its pivot, in its parent's space.
Constraint* addJointEnd(int32_t kind, Tool* parent, const mat34& frame)
{
    auto* end = new Constraint(kind, mat34());
    end->pivot = inParentFrame(parent, frame);
    parent->addChild(end);
    return end;
}

} // namespace

void setPhysicsOptions(const vec3& gravity, bool groundEnabled, float groundHeight)
{
    // The instance is shared, so values set for one scene stay until the next call overwrites
    // them.
    ScenePhysics& physics = ScenePhysics::instance();
    physics.speed = 1.0f;
    physics.gravity = gravity;
    physics.groundEnabled = groundEnabled;
    physics.groundHeight = groundHeight;
    physics.applyGravity();
}

Tool* addGroup(Tool* parent) { return parent->addChild(new Tool(Shared<Element>(), mat34(), mat34(), Material())); }

RigidBody* addBody(Tool* parent, int32_t shape, bool isStatic, float mass, const vec3& dimensions, const mat34& world,
                   const vec4& colour)
{
    auto* body = new RigidBody(shape, isStatic, mass, Shared<Element>(), inParentFrame(parent, world), mat34(),
                               colouredMaterial(colour));
    body->dimensions = dimensions;
    parent->addChild(body);
    return body;
}

RigidBody* addFloor(Tool* parent, float halfWidth, float halfDepth)
{
    // A half height of 0.05 centred at y = -0.05 puts the top face at 0.
    return addBody(parent, ShapeBox, true, 1.0f, vec3(halfWidth, 0.05f, halfDepth),
                   translationTransform(dvec3(0, -0.05, 0)), FLOOR);
}

Constraint* addJoint(int32_t kind, Tool* a, Tool* b, const mat34& frame)
{
    // Both pivots come from the same world frame, so the two ends coincide as built, wherever
    // their parents stand.
    Constraint* reference = addJointEnd(kind, a, frame);
    Constraint* other = addJointEnd(kind, b, frame);
    reference->target = other;
    other->target = reference;
    // Exactly one end is primary, the one under a, and callers get that one back.
    reference->primary = true;
    other->primary = false;
    // One parameter record, shared by both ends.
    reference->params();
    return reference;
}

void setJointMotor(Constraint* reference, float velocity, float force)
{
    ConstraintMotor& motor = reference->params().object->motors[2];
    motor.on = true;
    motor.velocity = velocity;
    motor.force = force;
}

void excludeCollisionsBetween(const std::vector<RigidBody*>& bodies)
{
    ScenePhysics& physics = ScenePhysics::instance();
    // Starting j past i takes each pair once: four bodies give six exclusions, fewer than two give
    // none.
    for (size_t i = 0; i < bodies.size(); ++i)
        for (size_t j = i + 1; j < bodies.size(); ++j)
            physics.addExclusion(bodies[i], bodies[j], false);
}

mat34 frameAlong(const dvec3& axis, const dvec3& position)
{
    // For the axis (0, 1, 0) the turn carries z onto y, so a slider there moves vertically.
    return toMat34(rotationBetweenVectors(dvec3(0, 0, 1), axis), position);
}

} // namespace tav::demo
