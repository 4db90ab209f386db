// The rigid-body and constraint records across their version gates, one byte fixture per gate,
// what they write, and damaged records that read as something sound with a warning.

#include "Scene/ToolRecordFixtures.h"

#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tav::test {
namespace {

using PhysicsRecordTest = ToolRecordTest;

// Element 10 is the y of the translation, which follows the nine rotation values. Different
// heights let a test see whether the start transform and the start pivot were read in the wrong
// order.
mat34 startAt(double y)
{
    mat34 start;
    start[10] = y;
    return start;
}

// One motor record: on, second flag, velocity, control, force, third flag.
ByteWriter& motor(ByteWriter& bytes, bool on, float velocity, uint8_t control, float force)
{
    // One motor takes 1 + 1 + 4 + 1 + 4 + 1 = 12 bytes, so three take 36. The second flag is set
    // and the third clear, which tells the two apart.
    return bytes.u8(on).u8(1).f32(velocity).u8(control).f32(force).u8(0);
}

// One limit takes 1 + 4 + 4 = 9 bytes, so three take 27.
ByteWriter& limit(ByteWriter& bytes, bool on, float lower, float upper) { return bytes.u8(on).f32(lower).f32(upper); }

// The two-target body: the partner's index and, from 20240709, the primary mark.
ByteWriter biToolBody(bool reference, int32_t partner = -1)
{
    ByteWriter body;
    body.raw(toolBody().bytes()).i32(partner);
    // The layout follows the global file version, so a test must set its SceneVersion before
    // calling this. For older versions the reference argument has no effect.
    if (sceneFileVersion >= 20240709)
        body.u8(reference);
    return body;
}

TEST_F(PhysicsRecordTest, RigidBodiesOf20240614HaveFloatMassAndMaterialButNoDamping)
{
    // The version is global and has to be in place before the record is read, since the reader
    // picks its fields by it.
    SceneVersion version(20240614);
    mat34 start;
    // Element 9 is the x of the translation.
    start[9] = 1.0;
    const std::string own = ByteWriter()
                                .i32(0)
                                .i32(1)
                                .f32(3.0f)
                                .vec(vec3(1, 1, 1))
                                .f32(0.2f)
                                .matrix(start)
                                .matrix(mat34())
                                .f32(0.5f)
                                .f32(0.6f)
                                .f32(0.7f)
                                .bytes();
    LoadedTools loaded(toolRecord(ToolTagRigidBody, toolBody().bytes() + own));
    auto* body = static_cast<RigidBody*>(loaded[0]);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->mass, 3.0f);
    // Friction is the middle one of the three trailing floats, 0.5, 0.6 and 0.7, so a reader off
    // by one float would fail here.
    EXPECT_EQ(body->friction, 0.6f);
    // The record holds no damping, so the body keeps its default.
    EXPECT_EQ(body->linearDamping, 0.1f);
    EXPECT_FALSE(body->affectsCloth);
    // A stored start pair counts as a start, even when its pivot is the identity.
    EXPECT_FALSE(body->startUnset);
    // Reaching the end exactly shows that the reader took every field at its right width; a mass
    // read as 8 bytes instead of 4 would shift all that follows.
    EXPECT_TRUE(loaded.file.input().atEnd());
}

TEST_F(PhysicsRecordTest, OlderRigidBodiesRenumberTheirShapes)
{
    SceneVersion version(20240319);
    // Here the mass is a double, and neither a radius nor a start pair follows the dimensions. The
    // old shape code 13 becomes 4.
    const std::string own = ByteWriter().i32(1).i32(13).f64(2.0).vec(vec3(1, 1, 1)).bytes();
    LoadedTools loaded(toolRecord(ToolTagRigidBody, toolBody().bytes() + own));
    auto* body = static_cast<RigidBody*>(loaded[0]);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->shape, 4);
    EXPECT_EQ(body->radius, 0.0f);
    EXPECT_EQ(body->mass, 2.0f);
    // With no start pair in the record, the body must go on saying that it has no start.
    EXPECT_TRUE(body->startUnset);
    EXPECT_TRUE(loaded.file.input().atEnd());
}

// After the two-target body: the start pair and the kind, and at the reference end the motors
// and limits (193 and 256 bytes).
TEST_F(PhysicsRecordTest, OnlyTheReferenceEndStoresTheJointParameters)
{
    SceneVersion version(20240811);
    for (bool reference : {false, true}) {
        SCOPED_TRACE(reference);
        ByteWriter own;
        // The partner index and the mark are written by hand here; the two matrices and the kind
        // byte follow them.
        own.i32(-1).u8(reference).matrix(mat34()).matrix(mat34()).u8(2);
        if (reference)
            own.zeros(36 + 27);
        LoadedTools loaded(toolRecord(ToolTagConstraint, toolBody().bytes() + own.bytes()));
        auto* end = static_cast<Constraint*>(loaded[0]);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->kind, 2);
        // The 5 bytes taken off are the partner index (4) and the mark (1). Two matrices of 96 and
        // the kind give 193; three motors (36) and three limits (27) raise that to 256.
        EXPECT_EQ(own.size() - 5, reference ? 256u : 193u);
        EXPECT_TRUE(loaded.file.input().atEnd());
    }
}

TEST_F(PhysicsRecordTest, RigidBodiesOf20240320ReadTheRadiusAndRenumberTheirShape)
{
    SceneVersion version(20240320);
    // The mass is still a double at this version, but a float radius now closes the record. The
    // old code 8 stands for the sphere.
    const std::string own = ByteWriter().i32(0).i32(8).f64(1.5).vec(vec3(1, 2, 3)).f32(0.25f).bytes();
    LoadedTools loaded(toolRecord(ToolTagRigidBody, toolBody().bytes() + own));
    auto* body = static_cast<RigidBody*>(loaded[0]);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->shape, ShapeSphere);
    EXPECT_EQ(body->radius, 0.25f);
    EXPECT_EQ(body->dimensions, vec3(1, 2, 3));
    EXPECT_TRUE(loaded.file.input().atEnd());
}

// That version carries 96 bytes after the radius that nothing reads.
TEST_F(PhysicsRecordTest, RigidBodiesOf20240408DropTheirStrayBlock)
{
    SceneVersion version(20240408);
    // The filler is not zero, so a reader that took it for start frames or material values would
    // show it in the checks below. The shape code is already in today's numbering and must not be
    // renumbered.
    const std::string own =
        ByteWriter().i32(1).i32(ShapeCapsule).f64(2.0).vec(vec3(1, 1, 1)).f32(0.1f).repeat(uint8_t(0xEE), 96).bytes();
    LoadedTools loaded(toolRecord(ToolTagRigidBody, toolBody().bytes() + own));
    auto* body = static_cast<RigidBody*>(loaded[0]);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->shape, ShapeCapsule);
    EXPECT_EQ(body->isStatic, 1);
    EXPECT_EQ(body->radius, 0.1f);
    EXPECT_TRUE(body->startUnset);
    EXPECT_EQ(body->friction, 0.9f) << "the default";
    EXPECT_TRUE(loaded.file.input().atEnd());
}

TEST_F(PhysicsRecordTest, RigidBodiesOf20250324HoldEveryField)
{
    SceneVersion version(20250324);
    // The five floats after the matrices all differ, so a swap among the material and damping
    // values would show, on reading or on writing back.
    const std::string own = ByteWriter()
                                .i32(0)
                                .i32(ShapeCone)
                                .f32(4.0f)
                                .vec(vec3(0.5f, 1.0f, 0.0f))
                                .f32(0.05f)
                                .matrix(startAt(3.0))
                                .matrix(startAt(1.0))
                                .f32(0.1f)
                                .f32(0.2f)
                                .f32(0.3f)
                                .f32(0.4f)
                                .f32(0.5f)
                                .u8(1)
                                .bytes();
    // 4 + 4 + 4 + 12 + 4 bytes up to the radius, 192 for the two matrices, 20 for the five floats
    // and 1 for the cloth flag.
    EXPECT_EQ(own.size(), 241u);
    LoadedTools loaded(toolRecord(ToolTagRigidBody, toolBody().bytes() + own));
    auto* body = static_cast<RigidBody*>(loaded[0]);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->startTransform, startAt(3.0));
    EXPECT_EQ(body->startPivot, startAt(1.0));
    EXPECT_EQ(body->linearDamping, 0.4f);
    EXPECT_EQ(body->angularDamping, 0.5f);
    EXPECT_TRUE(body->affectsCloth);
    EXPECT_TRUE(loaded.file.input().atEnd());

    // It writes the fields it read, after the base body, behind the size of the whole record.
    std::ostringstream out;
    body->writeChunk(out, ElementIndexMap());
    const std::string written = out.str();
    // The size, the tag and the base body come first, so only the tail is compared, byte for byte,
    // with what was read.
    EXPECT_EQ(written.substr(written.size() - own.size()), own);
    // streamSize must count the same bytes that writeChunk puts out, or the size at the head of
    // the record would be wrong.
    EXPECT_EQ(int64_t(written.size()), body->streamSize());
}

TEST_F(PhysicsRecordTest, AShapeCodeOutsideTheTableReadsAsABoxWithAWarning)
{
    // One version from before the shapes were renumbered and one from after: 7 means nothing in
    // either numbering.
    for (int32_t version : {20240319, 20240614}) {
        SceneVersion gate(version);
        // The log has to be caught before the record is loaded, as the warning comes during
        // loading.
        LogLines log;
        ByteWriter own;
        own.i32(0).i32(7);
        if (version < 20240614)
            own.f64(1.0);
        else
            own.f32(1.0f);
        own.vec(vec3(1, 1, 1));
        // From 20240614 the radius, the start pair and three material floats follow; without them
        // the reader would run past the record.
        if (version >= 20240614)
            own.f32(0.0f).matrix(mat34()).matrix(mat34()).f32(0).f32(0.9f).f32(0);
        LoadedTools loaded(toolRecord(ToolTagRigidBody, toolBody().bytes() + own.bytes()));
        auto* body = static_cast<RigidBody*>(loaded[0]);
        ASSERT_TRUE(body) << version;
        EXPECT_EQ(body->shape, ShapeBox) << version;
        EXPECT_EQ(log.count("Rigid body of an unknown shape read as a box"), 1) << version;
    }
}

// Before 20240429 no kind is stored; the start pair is there from 20240416. A lone end of a file
// without marks is no reference end.
TEST_F(PhysicsRecordTest, ConstraintEndsBeforeTheKindAreBallJoints)
{
    SceneVersion version(20240420);
    // At this version the helper writes no mark, so the record is the base body, the partner index
    // and two matrices. The second matrix is the start pivot.
    const std::string own = biToolBody(false).matrix(mat34()).matrix(startAt(2.0)).bytes();
    LoadedTools loaded(toolRecord(ToolTagConstraint, own));
    auto* end = static_cast<Constraint*>(loaded[0]);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->kind, JointPoint);
    EXPECT_FALSE(end->startUnset);
    EXPECT_EQ(end->startPivot, startAt(2.0));
    EXPECT_FALSE(end->isReference());
    // An end without stored parameters has none of its own, instead of a record filled with
    // defaults.
    EXPECT_FALSE(end->parameters);
    EXPECT_TRUE(loaded.file.input().atEnd());
}

// The only parameters of that version: a flag, the motor switch, and two float triples, dropped.
// Its files store no marks: the end met first becomes the reference end and keeps the switch.
TEST_F(PhysicsRecordTest, ConstraintEndsOf20240704ReadTheMotorSwitchIntoTheEndMetFirst)
{
    SceneVersion version(20240704);
    std::string records;
    // Record 0 names 1 and record 1 names 0, so the two are bound to each other.
    for (int32_t partner : {1, 0}) {
        ByteWriter own = biToolBody(false, partner);
        // The sevens and eights stand in the dropped triples; a reader that used them would show,
        // since the velocity below must keep its default of 5.
        own.matrix(mat34()).matrix(mat34()).u8(JointHinge).u8(1).vec(vec3(7, 7, 7)).vec(vec3(8, 8, 8));
        records += toolRecord(ToolTagConstraint, own.bytes());
    }
    LoadedTools loaded(records);
    auto* first = static_cast<Constraint*>(loaded[0]);
    auto* second = static_cast<Constraint*>(loaded[1]);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(loaded.file.input().atEnd());
    EXPECT_EQ(first->target, second);
    EXPECT_EQ(second->target, first);
    EXPECT_TRUE(first->isReference());
    EXPECT_FALSE(second->isReference());
    EXPECT_EQ(first->kind, JointHinge);
    ASSERT_TRUE(first->parameters);
    EXPECT_TRUE(first->parameters->motors[2].on);
    EXPECT_EQ(first->parameters->motors[2].velocity, 5.0f);
    // The second end holds nothing itself; its params() reaches the first end's record through the
    // pair.
    EXPECT_FALSE(second->parameters);
    EXPECT_EQ(second->params().object, first->parameters.object) << "the pair shares them";
}

TEST_F(PhysicsRecordTest, ConstraintEndsOf20240710HoldMotorsAndLimitsThatOnlyTheReferenceReads)
{
    SceneVersion version(20240710);
    std::string records;
    for (bool reference : {true, false}) {
        ByteWriter own = biToolBody(reference, reference ? 1 : 0);
        own.matrix(mat34()).matrix(mat34()).u8(JointSlider);
        // Each motor differs by its index: velocities 2, 3, 4 and controls 7, 8, 9, with only the
        // last one on. Motor 2 must therefore read as 4 and 9, and a shifted index would show.
        for (int i = 0; i < 3; ++i)
            motor(own, i == 2, 2.0f + float(i), uint8_t(7 + i), 50.0f);
        // The limits widen with the index, so limit 2 must read as -3 to 3.
        for (int i = 0; i < 3; ++i)
            limit(own, true, -1.0f - float(i), 1.0f + float(i));
        // Both ends carry the 63 bytes of motors and limits at this version, so the other end has
        // to step over them to leave the input at the right place.
        records += toolRecord(ToolTagConstraint, own.bytes());
    }
    LoadedTools loaded(records);
    auto* reference = static_cast<Constraint*>(loaded[0]);
    auto* other = static_cast<Constraint*>(loaded[1]);
    ASSERT_TRUE(reference && other);
    EXPECT_TRUE(loaded.file.input().atEnd()) << "the other end skips them";
    EXPECT_FALSE(other->parameters);
    ASSERT_TRUE(reference->parameters);
    const ConstraintParams& joint = *reference->parameters;
    EXPECT_TRUE(joint.motors[2].on);
    EXPECT_FALSE(joint.motors[1].on);
    EXPECT_TRUE(joint.motors[2].secondFlag);
    EXPECT_EQ(joint.motors[2].velocity, 4.0f);
    EXPECT_EQ(joint.motors[2].controlInput, 9);
    EXPECT_EQ(joint.motors[2].force, 50.0f);
    EXPECT_EQ(joint.limits[2].lower, -3.0f);
    EXPECT_EQ(joint.limits[2].upper, 3.0f);
}

// A partner index is bound only between two two-target tools that name each other.
TEST_F(PhysicsRecordTest, OnlyEndsThatNameEachOtherArePaired)
{
    SceneVersion version(20240811);
    LogLines log;
    std::string records;
    // The first three form a ring in which no two name each other, and the last names itself, so
    // all four links are cleared with one log line each.
    for (int32_t partner : {1, 2, 0, 3}) // 0 names 1, 1 names 2, 2 names 0, 3 names itself
        records += toolRecord(ToolTagConstraint,
                              biToolBody(false, partner).matrix(mat34()).matrix(mat34()).u8(JointPoint).bytes());
    LoadedTools loaded(records);
    for (size_t i = 0; i < loaded.size(); ++i) {
        ASSERT_TRUE(loaded[i]);
        EXPECT_EQ(static_cast<Constraint*>(loaded[i])->target, nullptr) << i;
    }
    EXPECT_EQ(log.count("Object link broken - cleared."), 4);
}

TEST_F(PhysicsRecordTest, AConstraintKindOutsideTheTableIsKeptWithAWarning)
{
    SceneVersion version(20240811);
    LogLines log;
    const std::string own = biToolBody(false).matrix(mat34()).matrix(mat34()).u8(200).bytes();
    LoadedTools loaded(toolRecord(ToolTagConstraint, own));
    auto* end = static_cast<Constraint*>(loaded[0]);
    ASSERT_TRUE(end);
    // Unlike an unknown body shape, which is replaced by the box, an unknown kind stays as it was
    // read.
    EXPECT_EQ(end->kind, 200);
    EXPECT_EQ(log.count("Constraint of an unknown kind left inactive"), 1);
}

// The reference end writes its parameters after the kind; the other end writes none.
TEST_F(PhysicsRecordTest, AnEndWritesWhatItsVersionReads)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    for (bool reference : {true, false}) {
        SCOPED_TRACE(reference);
        Constraint written(JointHinge, mat34());
        // This mark decides whether the parameters are written. They are filled in for both
        // rounds, so the second round shows that an end without the mark leaves them out.
        written.primary = reference;
        written.startUnset = false;
        written.startPivot = startAt(4.0);
        written.startTransform = mat34();
        // The flags are the reverse of those in the motor helper above: the second is clear and
        // the third set, so mixing them up on the way out or in would show.
        written.params()->motors[2] = ConstraintMotor{true, false, 3.0f, 9, 20.0f, true};
        written.params()->limits[2] = ConstraintLimit{true, -10.0f, 20.0f};
        std::ostringstream out;
        written.writeChunk(out, ElementIndexMap());
        // The size an end reports has to follow the mark too, since the parameters are in the
        // record in one round and not in the other.
        EXPECT_EQ(int64_t(out.str().size()), written.streamSize());
        LoadedTools loaded(out.str());
        auto* end = static_cast<Constraint*>(loaded[0]);
        ASSERT_TRUE(end);
        EXPECT_TRUE(loaded.file.input().atEnd());
        EXPECT_EQ(end->kind, JointHinge);
        EXPECT_EQ(end->startPivot, startAt(4.0));
        EXPECT_EQ(bool(end->parameters), reference);
        // The other end has no record to look into, so the values are checked for the reference
        // end only.
        if (reference) {
            EXPECT_EQ(end->parameters->motors[2].controlInput, 9);
            EXPECT_TRUE(end->parameters->motors[2].thirdFlag);
            EXPECT_EQ(end->parameters->limits[2].upper, 20.0f);
        }
    }
}

} // namespace
} // namespace tav::test
