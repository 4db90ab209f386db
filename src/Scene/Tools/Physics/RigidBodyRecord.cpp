// The scene-file record of tav::RigidBody: after the base body the static flag, shape code, mass,
// dimensions, radius, start transform and pivot, the three material values, the two dampings and
// the affects-cloth switch, each behind the version gate of the files that hold it.

#include "Scene/Tools/Physics/RigidBody.h"

#include "Communicate.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"

#include <algorithm>
#include <iterator>

namespace tav {

namespace {

constexpr int32_t FLOAT_MASS_FROM = 20240614;
constexpr int32_t RADIUS_AFTER = 20240320;
constexpr int32_t STRAY_BLOCK_VERSION = 20240408;
constexpr int64_t STRAY_BLOCK_BYTES = 96;
constexpr int32_t MATERIAL_AFTER = 20240613;
constexpr int32_t DAMPING_AFTER = 20240923;
constexpr int32_t AFFECTS_CLOTH_FROM = 20250324;
// The fields after the base body.
constexpr int32_t BODY_BYTES = 241;

// Shape codes of files up to 20240320, old to current.
struct ShapeRenumbering {
    int32_t old;
    int32_t current;
};
constexpr ShapeRenumbering OLD_SHAPE_CODES[] = {{0, 0}, {8, 1}, {9, 3}, {10, 2}, {11, 5}, {13, 4}};

// -1 for a code outside the table.
int32_t renumberedShape(int32_t old)
{
    const auto found = std::find_if(std::begin(OLD_SHAPE_CODES), std::end(OLD_SHAPE_CODES),
                                    [old](const ShapeRenumbering& entry) { return entry.old == old; });
    return found == std::end(OLD_SHAPE_CODES) ? -1 : found->current;
}

} // namespace

int32_t RigidBody::streamSize() { return Tool::streamSize() + BODY_BYTES; }

void RigidBody::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    Tool::writeBody(out, elements);
    writeInt32(out, isStatic);
    writeInt32(out, shape);
    writeFloat(out, mass);
    writeVec3(out, dimensions);
    writeFloat(out, radius);
    writeStart(out);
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
        in.skip(STRAY_BLOCK_BYTES);
    if (version > PHYSICS_START_AFTER)
        readStart(in);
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

void RigidBody::readShape(FileInput& in)
{
    const int32_t version = sceneFileVersion;
    in >> isStatic >> shape;
    isStatic = isStatic != 0 ? 1 : 0;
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
    } else {
        shape = renumberedShape(shape);
        if (version == RADIUS_AFTER)
            in >> radius;
    }
    if (!in.failed() && (shape < 0 || shape >= RIGID_BODY_SHAPE_COUNT)) {
        Communicate::instance().log("Rigid body of an unknown shape read as a box", Communicate::Warning);
        shape = ShapeBox;
    }
}

} // namespace tav
