// The rigid-body and constraint records across their version gates.

#include "Scene/ToolRecordFixtures.h"

#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

using PhysicsRecordTest = ToolRecordTest;

TEST_F(PhysicsRecordTest, RigidBodiesOf20240614HaveFloatMassAndMaterialButNoDamping)
{
    SceneVersion version(20240614);
    mat34 start;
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
    EXPECT_EQ(body->friction, 0.6f);
    EXPECT_EQ(body->linearDamping, 0.1f);
    EXPECT_FALSE(body->affectsCloth);
    EXPECT_FALSE(body->startUnset);
    EXPECT_TRUE(loaded.file.input().atEnd());
}

TEST_F(PhysicsRecordTest, OlderRigidBodiesRenumberTheirShapes)
{
    SceneVersion version(20240319);
    const std::string own = ByteWriter().i32(1).i32(13).f64(2.0).vec(vec3(1, 1, 1)).bytes();
    LoadedTools loaded(toolRecord(ToolTagRigidBody, toolBody().bytes() + own));
    auto* body = static_cast<RigidBody*>(loaded[0]);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->shape, 4);
    EXPECT_EQ(body->radius, 0.0f);
    EXPECT_EQ(body->mass, 2.0f);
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
        own.i32(-1).u8(reference).matrix(mat34()).matrix(mat34()).u8(2);
        if (reference)
            own.zeros(36 + 27);
        LoadedTools loaded(toolRecord(ToolTagConstraint, toolBody().bytes() + own.bytes()));
        auto* end = static_cast<Constraint*>(loaded[0]);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->kind, 2);
        EXPECT_EQ(own.size() - 5, reference ? 256u : 193u);
        EXPECT_TRUE(loaded.file.input().atEnd());
    }
}

} // namespace
} // namespace tav::test
