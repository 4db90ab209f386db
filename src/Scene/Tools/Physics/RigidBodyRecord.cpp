// The scene-file record of tav::RigidBody: after the base body the static flag, shape code, mass,
// dimensions, radius, start transform and pivot, the three material values, the two dampings and
// the affects-cloth switch, each behind the version gate of the files that hold it.

#include "Scene/Tools/Physics/RigidBody.h"

#include "Communicate.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/ReadValueRepair.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>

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

// The values a record sets that the engine reads, as the body had them before reading.
struct BodyValues {
    explicit BodyValues(RigidBody& body) : dimensions(body.dimensions), radius(body.radius), mass(body.mass)
    {
        for (int property = 0; property < RIGID_BODY_MATERIAL_VALUES; ++property)
            material[size_t(property)] = body.materialValue(property);
    }
    vec3 dimensions;
    float radius;
    float mass;
    std::array<float, RIGID_BODY_MATERIAL_VALUES> material{};
};

// Values read that the engine cannot take: one that is no finite number goes back to what it was
// before reading, a size the shape reads or a mass out of range to the nearest limit; a warning
// each.
void repairReadValues(RigidBody& body, const BodyValues& before)
{
    auto repair = [](const char* what, float& value, float fallback, float lowest, float highest) {
        const QString text = repairReadValue(what, value, fallback, lowest, highest);
        if (!text.isEmpty())
            Communicate::instance().log("Rigid body: " + text, Communicate::Warning);
    };
    static const char* const SIZE_NAMES[] = {"size x", "size y", "size z"};
    for (int axis = 0; axis < 3; ++axis)
        if (body.usesDimension(axis))
            repair(SIZE_NAMES[axis], body.dimensions[axis], before.dimensions[axis], RIGID_BODY_SMALLEST_SIZE,
                   RIGID_BODY_LARGEST_SIZE);
    // A negative radius asks for the engine's own margin.
    repair("radius", body.radius, before.radius, -RIGID_BODY_LARGEST_SIZE, RIGID_BODY_LARGEST_SIZE);
    repair("mass", body.mass, before.mass, RIGID_BODY_SMALLEST_MASS, RIGID_BODY_LARGEST_MASS);
    static const char* const MATERIAL_NAMES[RIGID_BODY_MATERIAL_VALUES] = {
        "restitution", "friction", "rolling friction", "linear damping", "angular damping"};
    constexpr float ANY = std::numeric_limits<float>::max();
    for (int property = 0; property < RIGID_BODY_MATERIAL_VALUES; ++property)
        repair(MATERIAL_NAMES[property], body.materialValue(property), before.material[size_t(property)], -ANY, ANY);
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
    const BodyValues before(*this);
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
    repairReadValues(*this, before);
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
