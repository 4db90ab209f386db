/*
 * Carries out rigid-body edits that touch more than one value or more than one body. For sizes,
 * the caller may first couple two of them, then builds a mask of what differs and passes both to
 * applyBodySizes, which writes only the masked components. Surface values are chosen by an index
 * from 0 to 4 that the setter switch and the group names share. Edits of linked bodies are wrapped
 * in one history group.
 */
#include "OpenGL/ObjectWindow/ObjectPanels/RigidBodyEdits.h"

#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/Tools/Physics/PhysicsCommands.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <algorithm>
#include <memory>

namespace tav {

namespace {

constexpr float SMALLEST_BODY_SIZE = 0.0001f;

// With stored sizes 0.5 and 1.0, a new 0.7 gives the other 0.8. A new 2.0 would give -0.5, so the
// floor of 0.0001 applies and the sum is no longer kept.
float keptSum(const BodySizes& stored, float other)
{
    return std::max(SMALLEST_BODY_SIZE, stored[0] + stored[1] - other);
}

bool callSurfaceSetter(RigidBody& body, int property, float value)
{
    switch (property) {
    case 0: return body.setRestitution(value);
    case 1: return body.setFriction(value);
    case 2: return body.setRollingFriction(value);
    case 3: return body.setLinearDamping(value);
    case 4: return body.setAngularDamping(value);
    default: return false;
    }
}

} // namespace

BodySizes coupledBodySizes(int32_t shape, const BodySizes& stored, BodySizes sizes, int edited)
{
    if (shape != ShapeCapsule && shape != ShapeTwoSpheres)
        return sizes;
    // Only x and y are coupled; editing z or the radius returns the sizes unchanged.
    if (edited == 0)
        sizes[1] = keptSum(stored, sizes[0]);
    else if (edited == 1)
        sizes[0] = keptSum(stored, sizes[1]);
    return sizes;
}

BodySizeMask bodySizeMask(const BodySizes& stored, const BodySizes& edited)
{
    BodySizeMask mask{};
    // Exact comparison is enough, since an untouched component is a plain copy of the stored one.
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = stored[i] != edited[i] ? 1 : 0;
    return mask;
}

void applyBodySizes(RigidBody& target, const BodySizes& edited, const BodySizeMask& mask, bool modifyLinked)
{
    History& history = History::instance();
    history.openGroup("RB Dimensions", true);
    // Pushed before the loop below writes any new size.
    history.pushCommand(std::make_unique<CommandRigidBodySetDimensionsMask>(&target, mask));
    const vec3 dimensions(edited[0], edited[1], edited[2]);
    // x, y and z mean different things from shape to shape, such as a box's Y and a capsule's H,
    // so a body of another shape takes only the radius, and that only if it was edited.
    const BodySizeMask radiusOnly = {0, 0, 0, mask[3]};
    for (Tool* tool : Scene::linkedToolsOrSelf(modifyLinked, &target, true))
        if (auto* body = dynamic_cast<RigidBody*>(tool))
            setRigidBodyDimensionsMasked(body, dimensions, edited[3], body->shape == target.shape ? mask : radiusOnly);
    history.closeGroup();
}

const char* bodySurfaceGroupName(int property)
{
    static const char* const names[] = {"RB Restitution", "RB Friction", "RB Roll Friction", "RB Linear Damping",
                                        "RB Angular Damping"};
    // An index outside the table yields an empty name, as callSurfaceSetter answers false for it.
    return property >= 0 && property < 5 ? names[property] : "";
}

void applyBodySurfaceValue(RigidBody& target, int property, float value, bool modifyLinked)
{
    if (!modifyLinked) {
        callSurfaceSetter(target, property, value);
        return;
    }
    History& history = History::instance();
    history.openGroup(bodySurfaceGroupName(property), true);
    for (Tool* tool : Scene::linkedTools(&target, true))
        if (auto* body = dynamic_cast<RigidBody*>(tool))
            callSurfaceSetter(*body, property, value);
    history.closeGroup();
}

void setBodyAffectsCloth(RigidBody& body, bool on)
{
    // The flag and the collider set have to change together, so switch it through this function
    // instead of writing the flag alone.
    body.affectsCloth = on;
    if (on)
        gClothColliders.insert(&body);
    else
        gClothColliders.erase(&body);
}

} // namespace tav
