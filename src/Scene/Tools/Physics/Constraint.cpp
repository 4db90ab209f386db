#include "Scene/Tools/Physics/Constraint.h"

#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Tools/Physics/PhysicsCommands.h"

#include <memory>

namespace tav {

namespace {

constexpr int32_t KIND_FROM = 20240429;
constexpr int32_t EARLY_JOINT_VERSION = 20240704;
constexpr int32_t MOTORS_FROM = 20240707;
constexpr int32_t MOTORS_UP_TO = 20240710;
constexpr int32_t LIMITS_VERSION = 20240710;
constexpr int32_t JOINT_PARAMETERS_AFTER = 20240717;
constexpr int64_t MOTORS_BYTES = 36;
constexpr int64_t LIMITS_BYTES = 27;
// Start transform, start pivot and kind; the reference end adds motors and limits.
constexpr int32_t END_BYTES = 193;

void readMotors(FileInput& in, std::array<ConstraintMotor, 3>& motors)
{
    for (ConstraintMotor& motor : motors)
        in >> motor.on >> motor.secondFlag >> motor.velocity >> motor.controlInput >> motor.force >> motor.thirdFlag;
}

void readLimits(FileInput& in, std::array<ConstraintLimit, 3>& limits)
{
    for (ConstraintLimit& limit : limits)
        in >> limit.on >> limit.lower >> limit.upper;
}

} // namespace

Constraint::Constraint(FileInput& in) { readDefaultVersion(in); }

int32_t Constraint::type() const { return TypeConstraint; }

void Constraint::saveStartTransform()
{
    if (!startUnset)
        History::instance().pushCommand(std::make_unique<CommandConstraintSetStartTransform>(this));
}

int32_t Constraint::streamSize()
{
    return BiToolSimple::streamSize() + END_BYTES + (isReference() ? int32_t(MOTORS_BYTES + LIMITS_BYTES) : 0);
}

void Constraint::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    BiToolSimple::writeBody(out, elements);
    writeMat34(out, startTransform);
    writeMat34(out, startPivot);
    writeUInt8(out, kind);
    if (!isReference())
        return;
    for (const ConstraintMotor& motor : motors) {
        writeBool(out, motor.on);
        writeBool(out, motor.secondFlag);
        writeFloat(out, motor.velocity);
        writeUInt8(out, motor.controlInput);
        writeFloat(out, motor.force);
        writeBool(out, motor.thirdFlag);
    }
    for (const ConstraintLimit& limit : limits) {
        writeBool(out, limit.on);
        writeFloat(out, limit.lower);
        writeFloat(out, limit.upper);
    }
}

void Constraint::read(FileInput& in, int32_t payloadSize)
{
    const int32_t version = sceneFileVersion;
    BiToolSimple::read(in, payloadSize);
    if (version > PHYSICS_START_AFTER)
        in >> startTransform >> startPivot;
    startUnset = isAllZero(startPivot);
    if (startUnset) {
        startTransform = transform;
        startPivot = pivot;
    }
    if (version >= KIND_FROM)
        in >> kind;
    readJointParameters(in);
}

void Constraint::readJointParameters(FileInput& in)
{
    const int32_t version = sceneFileVersion;
    if (version == EARLY_JOINT_VERSION) {
        bool flag = false;
        vec3 first;
        vec3 second;
        in >> flag >> first >> second;
        if (isReference())
            motors[2].on = flag;
    }
    if (version >= MOTORS_FROM && version <= MOTORS_UP_TO) {
        if (isReference())
            readMotors(in, motors);
        else
            in.skip(MOTORS_BYTES);
    }
    if (version == LIMITS_VERSION) {
        if (isReference())
            readLimits(in, limits);
        else
            in.skip(LIMITS_BYTES);
    }
    if (version > JOINT_PARAMETERS_AFTER && isReference()) {
        readMotors(in, motors);
        readLimits(in, limits);
    }
}

} // namespace tav
