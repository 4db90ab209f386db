// A rigid body's dimensions as one recorded step: unchanged values record nothing, a drag of edits
// merges into one "RB Dimensions" step, and undo and redo bring back both the dimensions and the
// radius. A copy of a rigid body is a rigid body.

#include "Scene/Tools/Physics/RigidBody.h"
#include "Scene/History/SceneHistory.h"

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

class RigidBodyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        history.enabled = history.recording = true;
        history.clearCommands();
    }
    void TearDown() override { history.clearCommands(); }

    History& history = History::instance();
    RigidBody body{0, false, 1.0f, Shared<Element>(), mat34(), mat34(), Material()};
};

TEST_F(RigidBodyTest, EditsMergeIntoOneStepThatUndoesToTheFirstValues)
{
    EXPECT_FALSE(body.setDimensions(vec3(0.5f, 0.5f, 0.5f), 0.0f)) << "the values it has";
    EXPECT_EQ(history.count(), 0);

    EXPECT_TRUE(body.setDimensions(vec3(1.0f, 0.5f, 0.5f), 0.0f));
    EXPECT_TRUE(body.setDimensions(vec3(1.5f, 0.5f, 0.5f), 0.25f));
    EXPECT_EQ(body.dimensions, vec3(1.5f, 0.5f, 0.5f));
    EXPECT_EQ(body.radius, 0.25f);
    ASSERT_EQ(history.count(), 1) << "one step for the same body";
    EXPECT_EQ(history.last()->name(), "RB Dimensions");

    history.moveTo(-1);
    EXPECT_EQ(body.dimensions, vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(body.radius, 0.0f);
    history.moveTo(0);
    EXPECT_EQ(body.dimensions, vec3(1.5f, 0.5f, 0.5f));
    EXPECT_EQ(body.radius, 0.25f);

    RigidBody other{0, false, 1.0f, Shared<Element>(), mat34(), mat34(), Material()};
    const int32_t steps = history.count();
    EXPECT_TRUE(other.setDimensions(vec3(2.0f, 2.0f, 2.0f), 0.0f));
    EXPECT_EQ(history.count(), steps + 1) << "another body is another step";
    history.clearCommands();
}

TEST_F(RigidBodyTest, ACopyIsARigidBodyWithTheSameProperties)
{
    RigidBody floor{0, true, 2.5f, Shared<Element>(), mat34(), mat34(), Material()};
    floor.dimensions = vec3(1.2f, 0.03f, 1.2f);
    floor.radius = 0.125f;
    floor.friction = 0.25f;
    const std::unique_ptr<Tool> copy(floor.clone(false, translationTransform(dvec3(0, 1, 0)), mat34()));
    const auto* body = dynamic_cast<const RigidBody*>(copy.get());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->isStatic, 1);
    EXPECT_EQ(body->mass, 2.5f);
    EXPECT_EQ(body->dimensions, floor.dimensions);
    EXPECT_EQ(body->radius, 0.125f);
    EXPECT_EQ(body->friction, 0.25f);
    EXPECT_EQ(body->transform.translation(), dvec3(0, 1, 0));
    EXPECT_EQ(body->body, nullptr);
}

} // namespace
} // namespace tav::test
