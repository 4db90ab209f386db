// The Physics page on a headless GUI, pressed with the pointer: a typed speed kept within the
// world's bounds, the ground level's drag speed by the held keys, the gravity's defaults, and the
// sections' memory across tab switches.

#include "OpenGL/Widget/PhysicsTabPage.h"

#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Widget/TabPagesFixture.h"
#include "Scene/ScenePhysics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {
namespace {

// The key index SetUp maps to ImGui's Enter; the speed test presses Enter by setting this same
// index in KeysDown.
constexpr int SPEED_ENTER_KEY = 13;

// ScenePhysics is a singleton that outlives each test, so the fixture saves the three values the
// tests write and puts them back in TearDown.
class PhysicsTabPageTest : public TabPagesTest {
protected:
    void SetUp() override
    {
        TabPagesTest::SetUp();
        ImGui::GetIO().KeyMap[ImGuiKey_Enter] = SPEED_ENTER_KEY;
        ScenePhysics& physics = ScenePhysics::instance();
        savedSpeed = physics.speed;
        savedGround = physics.groundHeight;
        savedGravity = physics.gravity;
        showOnly(UI::instance().PhysicsTab);
        recordControlRects = true;
        // Draws the page once with recording on, so a test can ask centreOf for a control straight
        // away.
        recordedFrame();
    }
    void TearDown() override
    {
        ScenePhysics& physics = ScenePhysics::instance();
        physics.speed = savedSpeed;
        physics.groundHeight = savedGround;
        physics.gravity = savedGravity;
        recordControlRects = false;
        controlRects.clear();
        TabPagesTest::TearDown();
    }

    // The rectangles are cleared first because a control that is no longer drawn would otherwise
    // keep its old entry, and drawn() would still find it.
    void recordedFrame()
    {
        controlRects.clear();
        pageFrame();
    }
    static bool drawn(const std::string& id) { return controlRects.count(id) != 0; }
    // A missing control fails the test without stopping it, and the point (-1, -1) stands in for a
    // lookup that would throw.
    static ImVec2 centreOf(const std::string& id)
    {
        EXPECT_TRUE(drawn(id)) << id;
        return drawn(id) ? controlRects.at(id).centre() : ImVec2(-1, -1);
    }
    // Hover, press and release each get a frame of their own, since ImGui finds clicks by
    // comparing the button's state between frames.
    void rightClickAt(ImVec2 at)
    {
        pointer = at;
        pageFrame();
        ImGuiIO& io = ImGui::GetIO();
        io.MouseDown[1] = true;
        pageFrame();
        io.MouseDown[1] = false;
        pageFrame();
    }

    float savedSpeed = 0, savedGround = 0;
    vec3 savedGravity;
};

TEST_F(PhysicsTabPageTest, SpeedTypedAboveTheWorldsMaximumStoresTheMaximum)
{
    ScenePhysics& physics = ScenePhysics::instance();
    // The typed 5 tests the upper bound only while the maximum lies below it, so changed bounds
    // stop the test here.
    ASSERT_EQ(physics.minimumSpeed, 0.1f);
    ASSERT_EQ(physics.maximumSpeed, 2.0f);
    physics.speed = 1.0f;
    pointer = centreOf("Speed");
    pageFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Ctrl+click turns an ImGui slider or drag field into a text input. Ctrl is let go before the
    // digit because ImGui drops characters typed with it held.
    io.KeyCtrl = true;
    down = true;
    pageFrame();
    down = false;
    io.KeyCtrl = false;
    pageFrame();
    io.AddInputCharacter('5');
    pageFrame();
    io.KeysDown[SPEED_ENTER_KEY] = true;
    pageFrame();
    io.KeysDown[SPEED_ENTER_KEY] = false;
    pageFrame();
    EXPECT_FLOAT_EQ(physics.speed, 2.0f);
}

TEST_F(PhysicsTabPageTest, TheGroundLevelDragsByOneWithControlAndAHundredthWithShift)
{
    ScenePhysics& physics = ScenePhysics::instance();
    const ImVec2 field = centreOf("##PhysicsGroundLevel");
    struct Case {
        bool control, shift;
        float perPixel;
    };
    // Ten pixels from -10 should end at -9 with no key, at 0 with Control and at -9.9 with Shift.
    for (const Case& c : std::vector<Case>{{false, false, 0.1f}, {true, false, 1.0f}, {false, true, 0.01f}}) {
        physics.groundHeight = -10.0f;
        pointer = field;
        frameSeconds = 1; // long after the last press: no double click
        pageFrame();
        frameSeconds = 1.0 / 60.0;
        down = true;
        pageFrame();
        // The keys go down only after the press, as Control held during the click would open the
        // text input instead of starting a drag.
        holdKeys(c.control, c.shift);
        pointer.x += 10;
        pageFrame();
        down = false;
        pageFrame();
        releaseKeys();
        pageFrame();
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
        // No component starts at its default, so a reset that fails or touches a neighbour shows:
        // a right click on Y must give (3, -10, 5).
        physics.gravity = vec3(3.0f, 4.0f, 5.0f);
        vec3 expected = physics.gravity;
        expected.*c.component = c.defaultValue;
        rightClickAt(centreOf(c.label));
        EXPECT_EQ(physics.gravity.x, expected.x) << c.label;
        EXPECT_EQ(physics.gravity.y, expected.y) << c.label;
        EXPECT_EQ(physics.gravity.z, expected.z) << c.label;
    }
}

// Opened by itself only the first time: closed by the user it stays closed across the tabs.
TEST_F(PhysicsTabPageTest, GravityClosedByTheUserStaysClosedAfterAnotherTab)
{
    EXPECT_TRUE(drawn("Y")) << "open when first shown";
    clickAt(centreOf("Gravity"));
    recordedFrame();
    EXPECT_FALSE(drawn("Y"));
    showOnly(UI::instance().CreateTab);
    // A frame has to pass with the other tab showing, or the Physics page would never have been
    // left.
    pageFrame();
    showOnly(UI::instance().PhysicsTab);
    recordedFrame();
    EXPECT_TRUE(drawn("Gravity"));
    EXPECT_FALSE(drawn("Y"));
    EXPECT_TRUE(drawn("##PhysicsGroundLevel")) << "the ground's section is its own";
}

} // namespace
} // namespace tav::test
