// The Physics page on a headless GUI, pressed with the pointer: a typed speed kept within the
// world's bounds, the ground level's drag speed by the held keys, the gravity's defaults, and the
// sections' memory across tab switches.

#include "OpenGL/TabPages/PhysicsTabPage.h"

#include "OpenGL/TabPages/TabPagesFixture.h"
#include "Scene/ScenePhysics.h"

#include <gtest/gtest.h>

#include <vector>

namespace tav::test {
namespace {

class PhysicsTabPageTest : public TabPagesTest {
protected:
    void SetUp() override
    {
        TabPagesTest::SetUp();
        ScenePhysics& physics = ScenePhysics::instance();
        saved.keep(physics.speed);
        saved.keep(physics.groundHeight);
        saved.keep(physics.gravity);
        showOnly(UI::instance().PhysicsTab);
        recordedFrame();
    }
};

TEST_F(PhysicsTabPageTest, SpeedTypedAboveTheWorldsMaximumStoresTheMaximum)
{
    ScenePhysics& physics = ScenePhysics::instance();
    ASSERT_EQ(physics.minimumSpeed, 0.1f);
    ASSERT_EQ(physics.maximumSpeed, 2.0f);
    physics.speed = 1.0f;
    typeInto(controlCentre("Speed"), "5");
    EXPECT_FLOAT_EQ(physics.speed, 2.0f);
}

TEST_F(PhysicsTabPageTest, TheGroundLevelDragsByOneWithControlAndAHundredthWithShift)
{
    ScenePhysics& physics = ScenePhysics::instance();
    const ImVec2 field = controlCentre("##PhysicsGroundLevel");
    struct Case {
        bool control, shift;
        float perPixel;
    };
    for (const Case& c : std::vector<Case>{{false, false, 0.1f}, {true, false, 1.0f}, {false, true, 0.01f}}) {
        physics.groundHeight = -10.0f;
        dragBy(field, 10, c.control, c.shift);
        EXPECT_NEAR(physics.groundHeight, -10.0f + 10 * c.perPixel, 1e-4) << c.control << c.shift;
    }
}

TEST_F(PhysicsTabPageTest, ARightClickOnAGravityComponentRestoresItsDefault)
{
    ScenePhysics& physics = ScenePhysics::instance();
    struct Case {
        const char* label;
        float vec3::*component;
        float defaultValue;
    };
    for (const Case& c : {Case{"X", &vec3::x, 0.0f}, Case{"Y", &vec3::y, -10.0f}, Case{"Z", &vec3::z, 0.0f}}) {
        physics.gravity = vec3(3.0f, 4.0f, 5.0f);
        vec3 expected = physics.gravity;
        expected.*c.component = c.defaultValue;
        rightClickAt(controlCentre(c.label));
        EXPECT_EQ(physics.gravity.x, expected.x) << c.label;
        EXPECT_EQ(physics.gravity.y, expected.y) << c.label;
        EXPECT_EQ(physics.gravity.z, expected.z) << c.label;
    }
}

// Opened by itself only the first time: closed by the user it stays closed across the tabs.
TEST_F(PhysicsTabPageTest, GravityClosedByTheUserStaysClosedAfterAnotherTab)
{
    EXPECT_TRUE(controlDrawn("Y")) << "open when first shown";
    clickAt(controlCentre("Gravity"));
    recordedFrame();
    EXPECT_FALSE(controlDrawn("Y"));
    showOnly(UI::instance().CreateTab);
    pageFrame();
    showOnly(UI::instance().PhysicsTab);
    recordedFrame();
    EXPECT_TRUE(controlDrawn("Gravity"));
    EXPECT_FALSE(controlDrawn("Y"));
    EXPECT_TRUE(controlDrawn("##PhysicsGroundLevel")) << "the ground's section is its own";
}

} // namespace
} // namespace tav::test
