// The shapes of tav::RigidBody: what the three dimensions and the radius mean per shape code, the
// engine's collision shapes made from them, the engine body, and the local bounds.
//
// The radius is the rounding of the drawn shape and the engine's collision margin. The engine keeps
// a box's and a cylinder's margin inside their extents and adds a hull's, a cone's and the spheres'
// outside, which is why the sizes handed to the factory differ from the drawn ones.

#include "Scene/Tools/Physics/RigidBody.h"

#include "Scene/Tools/Physics/PhysicsEngineMath.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

// A box is the hull of its corners when its margin is above this part of its smallest half extent.
constexpr double HULL_MARGIN_SHARE = 0.01;
// A negative margin becomes this part of the smallest size.
constexpr double DEFAULT_MARGIN_SHARE = 0.2;
// A box is drawn rounded when its radius is above this and above this share of its smallest size.
constexpr float ROUNDED_RADIUS = 0.001f;
constexpr float ROUNDED_RADIUS_SHARE = 0.02f;

double smallest(const dvec3& v) { return std::min({v.x, v.y, v.z}); }

btCollisionShape* boxShape(const dvec3& halfExtents, double margin)
{
    if (margin <= HULL_MARGIN_SHARE * smallest(halfExtents))
        return new btBoxShape(engineVector(halfExtents));
    auto* hull = new btConvexHullShape();
    // The local box is cached with the margin of the moment: the margin goes first.
    hull->setMargin(margin);
    for (int corner = 0; corner < 8; ++corner)
        hull->addPoint(btVector3(corner & 1 ? halfExtents.x : -halfExtents.x, corner & 2 ? halfExtents.y : -halfExtents.y,
                                 corner & 4 ? halfExtents.z : -halfExtents.z));
    return hull;
}

btCollisionShape* twoSpheres(const dvec3& size)
{
    const btVector3 centres[2] = {btVector3(0, 0, size.y), btVector3(0, 0, -size.y)};
    const btScalar radii[2] = {size.x, size.z};
    return new btMultiSphereShape(centres, radii, 2);
}

} // namespace

btCollisionShape* createCollisionShape(int32_t shape, const dvec3& size, double margin)
{
    if (margin < 0.0)
        margin = DEFAULT_MARGIN_SHARE * smallest(size);
    btCollisionShape* made = nullptr;
    switch (shape) {
    case ShapeBox: made = boxShape(size, margin); break;
    case ShapeSphere: made = new btSphereShape(size.x); break;
    case ShapeCapsule: made = new btCapsuleShapeZ(size.x, 2.0 * size.y); break;
    case ShapeTwoSpheres: made = twoSpheres(size); break;
    // Radius x across, half height y along z.
    case ShapeCylinder: made = new btCylinderShapeZ(btVector3(size.x, size.x, size.y)); break;
    case ShapeCone: made = new btConeShapeZ(size.x, 2.0 * size.y); break;
    default: return nullptr;
    }
    made->setMargin(margin);
    return made;
}

btRigidBody* makeRigidBody(float mass, const mat34& pose, btCollisionShape* shape, const RigidBodyMaterial& material)
{
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f)
        shape->calculateLocalInertia(mass, inertia);
    auto* motionState = new btDefaultMotionState(engineTransform(pose));
    auto* body = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(mass, motionState, shape, inertia));
    if (!(mass > 0.0f))
        body->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setRestitution(material.restitution);
    body->setFriction(material.friction);
    body->setRollingFriction(material.rollingFriction);
    body->setDamping(material.linearDamping, material.angularDamping);
    return body;
}

bool RigidBody::isRoundedBox() const
{
    const float smallestHalf = std::min({dimensions.x, dimensions.y, dimensions.z});
    return shape == ShapeBox && radius > ROUNDED_RADIUS && radius > ROUNDED_RADIUS_SHARE * smallestHalf;
}

vec4 RigidBody::effectiveDimensions() const
{
    vec4 d(dimensions.x, dimensions.y, dimensions.z, radius);
    switch (shape) {
    case ShapeBox:
        if (!isRoundedBox()) {
            d.x += radius;
            d.y += radius;
            d.z += radius;
        }
        break;
    case ShapeSphere:
    case ShapeCapsule: d.x += radius; break;
    case ShapeTwoSpheres:
        d.x += radius;
        d.z += radius;
        break;
    default: break;
    }
    return d;
}

vec4 RigidBody::shapeDimensions() const
{
    const float s = float(scale);
    vec4 d(dimensions.x * s, dimensions.y * s, dimensions.z * s, radius * s);
    const float rounding = radius * s;
    switch (shape) {
    case ShapeSphere:
    case ShapeCapsule: d.x += rounding; break;
    case ShapeTwoSpheres:
        d.x += rounding;
        d.z += rounding;
        break;
    case ShapeCylinder:
        d.x += rounding;
        d.y += rounding;
        d.z += rounding;
        break;
    default: break;
    }
    return d;
}

bool RigidBody::usesDimension(int axis) const
{
    switch (shape) {
    case ShapeSphere: return axis == 0;
    case ShapeCapsule:
    case ShapeCylinder:
    case ShapeCone: return axis < 2;
    default: return true;
    }
}

const char* RigidBody::unsoundForEngine(double worldScale) const
{
    for (int axis = 0; axis < 3; ++axis)
        if (usesDimension(axis)
            && !(dimensions[axis] >= RIGID_BODY_SMALLEST_SIZE
                 && dimensions[axis] * worldScale <= double(RIGID_BODY_LARGEST_SIZE)))
            return "a size is not within 0.0001 to 10000";
    if (!(std::fabs(radius * worldScale) <= double(RIGID_BODY_LARGEST_SIZE)))
        return "its radius is not within -10000 to 10000";
    if (!isStatic && !(std::isfinite(mass) && mass <= RIGID_BODY_LARGEST_MASS))
        return "its mass is not finite or above 10000";
    const RigidBodyMaterial m = engineMaterial();
    for (float value : {m.restitution, m.friction, m.rollingFriction, m.linearDamping, m.angularDamping})
        if (!std::isfinite(value))
            return "a material value is not finite";
    return nullptr;
}

Box RigidBody::boundingBox(bool)
{
    const vec4 e = effectiveDimensions();
    const double x = e.x, y = e.y, z = e.z, r = e.w;
    switch (shape) {
    case ShapeBox: return Box(dvec3(-(x + r), -(y + r), -(z + r)), dvec3(x + r, y + r, z + r));
    case ShapeSphere: return Box(dvec3(-x, -x, -x), dvec3(x, x, x));
    case ShapeCapsule: return Box(dvec3(-x, -x, -(y + x)), dvec3(x, x, y + x));
    case ShapeTwoSpheres: {
        const double across = std::max(x, z);
        return Box(dvec3(-across, -across, -(z + y)), dvec3(across, across, x + y));
    }
    default:
        // A cylinder or cone of radius x and half height y along z, with the engine's margin r
        // around it.
        return Box(dvec3(-(x + r), -(x + r), -(y + r)), dvec3(x + r, x + r, y + r));
    }
}

} // namespace tav
