// The scene-file record of tav::Constraint: after the two-target body the start transform and
// pivot, the joint kind and, at the reference end, the three motors and three limits, each behind
// the version gate of the files that hold it.

#include "Scene/Tools/Physics/Constraint.h"

#include "Communicate.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"

namespace tav {

namespace {

constexpr int32_t KIND_FROM = 20240429;
constexpr int32_t EARLY_JOINT_VERSION = 20240704;
constexpr int32_t MOTORS_FROM = 20240707;
constexpr int32_t MOTORS_UP_TO = 20240710;
constexpr int32_t LIMITS_VERSION = 20240710;
constexpr int32_t JOINT_PARAMETERS_AFTER = 20240717;
// From this version the two-target body holds the mark of the reference end.
constexpr int32_t MARKS_FROM = 20240709;
constexpr int64_t MOTOR_BYTES = 12;
constexpr int64_t LIMIT_BYTES = 9;
// The start pair and the kind; the reference end adds the three motors and three limits.
constexpr int32_t END_BYTES = PhysObj::START_RECORD_BYTES + 1;
constexpr int32_t PARAMETER_BYTES = int32_t(3 * MOTOR_BYTES + 3 * LIMIT_BYTES);

void writeConstraintMotor(std::ostream& out, const ConstraintMotor& motor)
{
    writeBool(out, motor.on);
    writeBool(out, motor.secondFlag);
    writeFloat(out, motor.velocity);
    writeUInt8(out, motor.controlInput);
    writeFloat(out, motor.force);
    writeBool(out, motor.thirdFlag);
}

void readConstraintMotor(FileInput& in, ConstraintMotor& motor)
{
    in >> motor.on >> motor.secondFlag >> motor.velocity >> motor.controlInput >> motor.force >> motor.thirdFlag;
}

void readConstraintLimit(FileInput& in, ConstraintLimit& limit) { in >> limit.on >> limit.lower >> limit.upper; }

void readMotors(FileInput& in, ConstraintParams& joint)
{
    for (ConstraintMotor& motor : joint.motors)
        readConstraintMotor(in, motor);
}

void readLimits(FileInput& in, ConstraintParams& joint)
{
    for (ConstraintLimit& limit : joint.limits)
        readConstraintLimit(in, limit);
}

} // namespace

int32_t Constraint::streamSize()
{
    return BiToolSimple::streamSize() + END_BYTES + (isReference() ? PARAMETER_BYTES : 0);
}

void Constraint::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    BiToolSimple::writeBody(out, elements);
    writeStart(out);
    writeUInt8(out, uint8_t(kind));
    if (!isReference())
        return;
    const ConstraintParams joint = parameters ? *parameters : ConstraintParams();
    for (const ConstraintMotor& motor : joint.motors)
        writeConstraintMotor(out, motor);
    for (const ConstraintLimit& limit : joint.limits) {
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
        readStart(in);
    startUnset = isAllZero(startPivot);
    if (startUnset) {
        startTransform = transform;
        startPivot = pivot;
    }
    if (version >= KIND_FROM) {
        uint8_t stored = 0;
        in >> stored;
        kind = stored;
        if (!in.failed() && kind >= CONSTRAINT_KIND_COUNT)
            Communicate::instance().log("Constraint of an unknown kind left inactive", Communicate::Warning);
    }
    // Without stored marks the reference end is known only once the pair is bound: every end
    // keeps what its record holds until then.
    if (isReference() || version < MARKS_FROM)
        parameters = Shared<ConstraintParams>(new ConstraintParams());
    readJointParameters(in);
}

void Constraint::resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements)
{
    BiToolSimple::resolveLinks(tools, elements);
    if (!isReference())
        parameters = Shared<ConstraintParams>();
}

void Constraint::readJointParameters(FileInput& in)
{
    const int32_t version = sceneFileVersion;
    ConstraintParams* joint = parameters.object;
    if (version == EARLY_JOINT_VERSION) {
        // The flag switches the motor; the two triples of this version are dropped.
        bool flag = false;
        vec3 first, second;
        in >> flag >> first >> second;
        if (joint)
            joint->motors[2].on = flag;
    }
    if (version >= MOTORS_FROM && version <= MOTORS_UP_TO) {
        if (joint)
            readMotors(in, *joint);
        else
            in.skip(3 * MOTOR_BYTES);
    }
    if (version == LIMITS_VERSION) {
        if (joint)
            readLimits(in, *joint);
        else
            in.skip(3 * LIMIT_BYTES);
    }
    if (version > JOINT_PARAMETERS_AFTER && joint) {
        readMotors(in, *joint);
        readLimits(in, *joint);
    }
}

} // namespace tav
