#include "Scene/Tools/Physics/RigidBody.h"

#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ScenePhysics.h"
#include "Scene/Tools/Physics/PhysicsCommands.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace tav {

namespace {

constexpr int32_t FLOAT_MASS_FROM = 20240614;
constexpr int32_t RADIUS_AFTER = 20240320;
constexpr int32_t STRAY_BLOCK_VERSION = 20240408;
constexpr int32_t MATERIAL_AFTER = 20240613;
constexpr int32_t DAMPING_AFTER = 20240923;
constexpr int32_t AFFECTS_CLOTH_FROM = 20250324;
// The fields after the base body.
constexpr int32_t BODY_BYTES = 241;

// Shape codes of files up to 20240320, old to current. Codes outside it become a box.
struct ShapeRenumbering {
    int32_t old;
    int32_t current;
};
constexpr ShapeRenumbering OLD_SHAPE_CODES[] = {{0, 0}, {8, 1}, {9, 3}, {10, 2}, {11, 5}, {13, 4}};

int32_t renumberedShape(int32_t old)
{
    const auto found = std::find_if(std::begin(OLD_SHAPE_CODES), std::end(OLD_SHAPE_CODES),
                                    [old](const ShapeRenumbering& entry) { return entry.old == old; });
    return found == std::end(OLD_SHAPE_CODES) ? 0 : found->current;
}

} // namespace

std::set<RigidBody*> gClothColliders;

RigidBody::RigidBody(int32_t shape, bool isStatic, float mass, const Shared<Element>& element,
                     const mat34& toolTransform, const mat34& toolPivot, const Material& toolMaterial)
    : Tool(element, toolTransform, toolPivot, toolMaterial), isStatic(isStatic ? 1 : 0), shape(shape), mass(mass)
{
}

RigidBody::RigidBody(FileInput& in) : Tool(Shared<Element>(), mat34(), mat34(), Material()) { readDefaultVersion(in); }

RigidBody::~RigidBody() { gClothColliders.erase(this); }

int32_t RigidBody::type() const { return TypeRigidBody; }

bool RigidBody::isGroup() const { return false; }

int32_t RigidBody::streamSize() { return Tool::streamSize() + BODY_BYTES; }

void RigidBody::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    Tool::writeBody(out, elements);
    writeInt32(out, isStatic);
    writeInt32(out, shape);
    writeFloat(out, mass);
    writeVec3(out, dimensions);
    writeFloat(out, radius);
    writeMat34(out, startTransform);
    writeMat34(out, startPivot);
    for (float value : {restitution, friction, rollingFriction, linearDamping, angularDamping})
        writeFloat(out, value);
    writeBool(out, affectsCloth);
}

void RigidBody::read(FileInput& in, int32_t payloadSize)
{
    const int32_t version = sceneFileVersion;
    Tool::read(in, payloadSize);
    readShape(in);
    if (version == STRAY_BLOCK_VERSION)
        in.skip(96);
    if (version > PHYSICS_START_AFTER)
        in >> startTransform >> startPivot;
    startUnset = isAllZero(startTransform);
    if (startUnset) {
        startTransform = transform;
        startPivot = pivot;
    }
    if (version > MATERIAL_AFTER)
        in >> restitution >> friction >> rollingFriction;
    if (version > DAMPING_AFTER)
        in >> linearDamping >> angularDamping;
    if (version >= AFFECTS_CLOTH_FROM)
        in >> affectsCloth;
}

void RigidBody::restoreStartTransform() { restoreStart(*this); }

void RigidBody::saveStartTransform()
{
    if (!startUnset)
        History::instance().pushCommand(std::make_unique<CommandRigidBodySetStartTransform>(this));
}

Tool* RigidBody::clone(bool select, const mat34& newTransform, const mat34& newPivot)
{
    auto* result = new RigidBody(shape, isStatic != 0, mass, elementHandle, newTransform, newPivot, material);
    result->dimensions = dimensions;
    result->radius = radius;
    result->restitution = restitution;
    result->friction = friction;
    result->rollingFriction = rollingFriction;
    result->linearDamping = linearDamping;
    result->angularDamping = angularDamping;
    result->affectsCloth = affectsCloth;
    copyAttributesTo(select, *result, true);
    return result;
}

bool RigidBody::setDimensions(const vec3& newDimensions, float newRadius)
{
    if (newDimensions.x == dimensions.x && newDimensions.y == dimensions.y && newDimensions.z == dimensions.z
        && newRadius == radius)
        return false;
    History::instance().pushCommand(std::make_unique<CommandRigidBodySetDimensions>(this, newDimensions, newRadius));
    return true;
}

void RigidBody::resetVelocities() { ScenePhysics::stopBody(body); }

void RigidBody::beginDrag(Tool*, const mat34&) {}

void RigidBody::updateDragPivot(Tool*, const mat34&) {}

void RigidBody::endDrag() {}

bool RigidBody::isActive() const { return PhysObj::isActive() && body; }

void RigidBody::prepareStep() { ScenePhysics::instance().stepBodies.insert(this); }

void RigidBody::readShape(FileInput& in)
{
    const int32_t version = sceneFileVersion;
    in >> isStatic >> shape;
    if (version < FLOAT_MASS_FROM) {
        double storedMass = 1.0;
        in >> storedMass;
        mass = float(storedMass);
    } else {
        in >> mass;
    }
    in >> dimensions;
    if (version > RADIUS_AFTER) {
        in >> radius;
        return;
    }
    shape = renumberedShape(shape);
    if (version == RADIUS_AFTER)
        in >> radius;
}

} // namespace tav
