// Camera keyframe playback: which key is current after a step, how far into it, and the camera it
// gives, over the transitions, the loop and the keys that last no time; and the key edits that move
// the camera.

#include "Animation/Animation.h"
#include "Math/QuaternionMatrix.h"
#include "Math/Rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// The step passed to advance. The camera is placed at the time before the step is added: a key at
// 0.5 s shows x = 5.0 and ends with a time of 0.6.
constexpr double DT = 0.1;

// Key i sits at x = 10 i, scale 1 + i, turned by 0.3 i about y.
AnimationKey animationKey(int i, int32_t transition, double duration = 1.0)
{
    // Position, scale and turn rise evenly with i, so a linear blend a fraction f past key i is 10
    // (i + f), 1 + i + f and 0.3 (i + f). For i = 2 and f = 0.25 that is 22.5, 3.25 and 0.675.
    AnimationKey key;
    key.camera.position = dvec3(10.0 * i, 0, 0);
    key.camera.scale = 1.0 + i;
    key.camera.orientation = rotationY(0.3 * i);
    key.transition = transition;
    key.duration = duration;
    return key;
}

// The camera a step started from, so that an untouched camera can be told apart.
ViewCamera untouchedCamera()
{
    // No key made above has these values, so a camera that was moved cannot pass for an untouched
    // one.
    ViewCamera camera;
    camera.position = dvec3(-7, -7, -7);
    camera.scale = 0.125;
    camera.orientation = rotationX(1.0);
    return camera;
}

// The y turn of an orientation that turns about y only.
double yTurn(const dmat3& r) { return std::atan2(r.m[6], r.m[0]); }

// The tests share the one Animation instance, so each must leave it without keys and not looping
// for the next.
class AnimationTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        animation.clear();
        animation.looping = false;
    }

    Animation& animation = Animation::instance();
};

TEST_F(AnimationTest, AStepPassesFinishedKeysAndPlacesTheCameraBetweenTheCurrentAndTheNext)
{
    constexpr int L = TransitionLinear, C = TransitionCubic, X = TransitionCut;
    // One row is a full starting state, a single step and the state expected after it. A NAN scale
    // next to a real x limits the check to the position.
    struct Case {
        const char* name;
        std::vector<AnimationKey> keys;
        bool looping;
        int32_t current;
        double time;
        int32_t expectedCurrent;
        double expectedTime;
        bool expectedPlaying;
        double x;     // NAN: the camera is not touched
        double scale; // along with x
        double turn;  // y turn, along with x
    };
    const double NOT_SET = NAN;
    // In the row where a cut key is passed, 1.25 s uses up key 0's 1.0 s and leaves 0.25; key 1 is
    // a cut and takes no time, so key 2 is current at 0.25 and x = 20 + 0.25 * 10 = 22.5. The
    // controls noted in the cubic rows are those of a Bezier curve, whose middle is (a + 3b + 3c +
    // d) / 8: (0 - 5 + 20 + 10) / 8 = 3.125 with the loop, and (0 + 3.75 + 20 + 10) / 8 = 4.21875
    // without it.
    const Case cases[] = {
        {"one key stops at once", {animationKey(0, C)}, false, 0, 0.5, 0, 0.5, false, NOT_SET, 0, 0},
        {"a cubic key before the last moves linearly",
         {animationKey(0, C), animationKey(1, C)},
         false,
         0,
         0.5,
         0,
         0.5 + DT,
         true,
         5.0,
         1.5,
         0.15},
        {"a linear key",
         {animationKey(0, L), animationKey(1, L), animationKey(2, L)},
         false,
         0,
         0.25,
         0,
         0.25 + DT,
         true,
         2.5,
         1.25,
         0.075},
        {"a cut key is passed in the frame it comes up",
         {animationKey(0, L), animationKey(1, X), animationKey(2, L), animationKey(3, L)},
         false,
         0,
         1.25,
         2,
         0.25 + DT,
         true,
         22.5,
         3.25,
         0.675},
        {"a cut key at time 0 is passed",
         {animationKey(0, X), animationKey(1, L), animationKey(2, L)},
         false,
         0,
         0.0,
         1,
         DT,
         true,
         10.0,
         2.0,
         0.3},
        {"a cut key before the last stops",
         {animationKey(0, X), animationKey(1, L)},
         false,
         0,
         0.0,
         1,
         0.0,
         false,
         NOT_SET,
         0,
         0},
        {"the time equal to the duration keeps the key a frame",
         {animationKey(0, L), animationKey(1, L), animationKey(2, L)},
         false,
         0,
         1.0,
         0,
         1.0 + DT,
         true,
         10.0,
         2.0,
         0.3},
        {"the next frame passes it",
         {animationKey(0, L), animationKey(1, L), animationKey(2, L)},
         false,
         0,
         1.0 + DT,
         1,
         DT + DT,
         true,
         11.0,
         2.1,
         0.33},
        // Window [2, 0, 1, 2]: controls 0, -5/3, 20/3, 10.
        {"looping: key 0 follows key 2 in the cubic",
         {animationKey(0, C), animationKey(1, C), animationKey(2, C)},
         true,
         0,
         0.5,
         0,
         0.5 + DT,
         true,
         3.125,
         NAN,
         NAN},
        // Window [0, 0, 1, 2]: controls 0, 1.25, 20/3, 10.
        {"without the loop key 0 has no key before it",
         {animationKey(0, C), animationKey(1, C), animationKey(2, C)},
         false,
         0,
         0.5,
         0,
         0.5 + DT,
         true,
         4.21875,
         NAN,
         NAN},
        {"looping: the last key moves to the first",
         {animationKey(0, L), animationKey(1, L), animationKey(2, L)},
         true,
         2,
         0.5,
         2,
         0.5 + DT,
         true,
         10.0,
         2.0,
         0.3},
        {"looping wraps after the last key",
         {animationKey(0, L), animationKey(1, L), animationKey(2, L)},
         true,
         2,
         1.25,
         0,
         0.25 + DT,
         true,
         2.5,
         1.25,
         0.075},
        {"a key of duration 0 lasts no time",
         {animationKey(0, L, 0.0), animationKey(1, L), animationKey(2, L)},
         false,
         0,
         0.0,
         1,
         DT,
         true,
         10.0,
         2.0,
         0.3},
        {"keys of duration 0 in a loop pass one lap a step",
         {animationKey(0, L, 0.0), animationKey(1, L, 0.0), animationKey(2, L, 0.0)},
         true,
         1,
         0.0,
         1,
         DT,
         true,
         20.0,
         3.0,
         0.6},
        {"cut keys in a loop pass one lap a step",
         {animationKey(0, X), animationKey(1, X), animationKey(2, X)},
         true,
         2,
         0.0,
         2,
         0.0,
         true,
         NOT_SET,
         0,
         0},
        {"a step longer than the whole loop passes one lap",
         {animationKey(0, L, 1e-9), animationKey(1, L, 1e-9), animationKey(2, L, 1e-9)},
         true,
         0,
         1e9,
         0,
         1e9 + DT,
         true,
         10.0,
         2.0,
         0.3},
        {"a time that is not a number starts the key",
         {animationKey(0, L), animationKey(1, L), animationKey(2, L)},
         false,
         0,
         NAN,
         0,
         DT,
         true,
         0.0,
         1.0,
         0.0},
        {"no current key starts at the first",
         {animationKey(0, L), animationKey(1, L), animationKey(2, L)},
         false,
         -1,
         0.5,
         0,
         DT,
         true,
         0.0,
         1.0,
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keys, loop, current key, time and play state are all set anew, so no row depends on the
        // one before.
        animation.keys.assign(c.keys.begin(), c.keys.end());
        animation.looping = c.looping;
        animation.current = c.current;
        animation.timeInKey = c.time;
        animation.playing = true;
        ViewCamera camera = untouchedCamera();
        animation.advance(DT, camera);
        EXPECT_EQ(animation.current, c.expectedCurrent);
        // The tolerance grows with the time: near 1e9 neighbouring doubles lie about 1e-7 apart,
        // so a fixed 1e-9 would demand exact equality.
        EXPECT_NEAR(animation.timeInKey, c.expectedTime, 1e-9 * std::max(1.0, c.expectedTime));
        EXPECT_EQ(animation.playing, c.expectedPlaying);
        // Compared exactly, because a camera that is left alone keeps its very bits. The checks of
        // a moved camera are then skipped.
        if (std::isnan(c.x)) {
            EXPECT_EQ(camera.position, untouchedCamera().position) << "the camera keeps its pose";
            EXPECT_EQ(camera.scale, untouchedCamera().scale);
            continue;
        }
        EXPECT_NEAR(camera.position.x, c.x, 1e-9);
        // The keys all have y = 0 and the starting camera -7, so this also shows that the position
        // was replaced as a whole.
        EXPECT_EQ(camera.position.y, 0.0);
        if (!std::isnan(c.scale)) {
            EXPECT_NEAR(camera.scale, c.scale, 1e-9);
            EXPECT_NEAR(yTurn(camera.orientation), c.turn, 1e-9);
        }
        // Also covers the rows whose turn is not compared, where a NaN from the blending would
        // otherwise go unnoticed.
        for (double value : camera.orientation.m)
            EXPECT_TRUE(std::isfinite(value));
    }
}

// The cubic turn follows the same window as the position: a turn about one axis with evenly spaced
// keys and the loop closed by the middle key gives the turn of the middle of its span.
TEST_F(AnimationTest, ACubicTurnStaysOnTheAxisOfItsKeys)
{
    animation.keys = {animationKey(0, TransitionCubic), animationKey(1, TransitionCubic),
                      animationKey(2, TransitionCubic), animationKey(3, TransitionCubic)};
    // An inner key, so the window [0, 1, 2, 3] has real neighbours on both sides and no end rule
    // takes part.
    animation.current = 1;
    animation.timeInKey = 0.5;
    animation.playing = true;
    ViewCamera camera = untouchedCamera();
    animation.advance(DT, camera);
    EXPECT_NEAR(camera.position.x, 15.0, 1e-9) << "evenly spaced keys: the middle of the span";
    // Halfway between the turns of keys 1 and 2: (0.3 + 0.6) / 2.
    EXPECT_NEAR(yTurn(camera.orientation), 0.45, 1e-9);
    // A pure turn about y leaves the y axis in place, which makes the middle element 1; a tilt
    // would lower it.
    EXPECT_NEAR(camera.orientation.m[4], 1.0, 1e-12) << "no turn away from the axis";
}

TEST_F(AnimationTest, QuaternionsOfRotationsGiveTheRotationsBack)
{
    // Besides the identity and a small turn, the list has turns close to half a circle, where the
    // quaternion's scalar part nearly vanishes: cos(3.1 / 2) is about 0.02.
    for (const dmat3& r : {dmat3(), rotationY(0.3), rotationX(3.1), dmat3Multiply(rotationX(2.0), rotationY(-2.5)),
                           dmat3Multiply(rotationY(3.14159), rotationX(1.5))}) {
        // The matrices are compared, not the quaternions, because q and -q stand for the same
        // rotation.
        const dmat3 back = matrixFromQuaternion(quaternionFromMatrix(r));
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(back.m[i], r.m[i], 1e-12) << i;
    }
}

// Adding puts the key after the current one and moves the camera there; selecting takes the
// key's whole camera, its mode too; setting the current key keeps its timing.
TEST_F(AnimationTest, KeyEditsMoveTheCameraToTheKey)
{
    // The x values 1, 2 and 3 mark the order in which the keys are added, so they tell later where
    // each one ended up.
    ViewCamera camera;
    camera.position = dvec3(1, 0, 0);
    animation.addKey(camera);
    camera.position = dvec3(2, 0, 0);
    // Set after the first key was stored, so just the second key carries this mode and yaw.
    camera.mode = 1;
    camera.yaw = 0.5;
    animation.addKey(camera);
    // Makes key 0 current again, so the third key goes in between: the keys then stand at x = 1,
    // 3, 2.
    animation.selectKey(0, camera);
    camera.position = dvec3(3, 0, 0);
    animation.addKey(camera);
    ASSERT_EQ(animation.keys.size(), 3u);
    EXPECT_EQ(animation.current, 1) << "right after the key that was current";
    EXPECT_EQ(animation.keys[1].camera.position.x, 3.0);
    EXPECT_EQ(animation.keys[1].duration, 1.0);
    EXPECT_EQ(animation.keys[1].transition, TransitionCubic);
    EXPECT_EQ(animation.keys[1].mouseVectors.size(), 3u);

    // Not 0, so that the reset by selectKey can be seen.
    animation.timeInKey = 0.5;
    // Key 2 is the second one added, moved back by the insertion. The camera last took its mode
    // from key 0, so mode 1 must come from this key.
    animation.selectKey(2, camera);
    EXPECT_EQ(camera.mode, 1) << "the key's camera, mode included";
    EXPECT_EQ(camera.yaw, 0.5);
    EXPECT_EQ(camera.position.x, 2.0);
    EXPECT_EQ(animation.timeInKey, 0.0);

    // Differs from the 1.0 of a new key, so a duration overwritten by setKeyFromCamera would show.
    animation.keys[2].duration = 4.0;
    camera.position = dvec3(9, 0, 0);
    animation.setKeyFromCamera(camera);
    EXPECT_EQ(animation.keys[2].camera.position.x, 9.0);
    EXPECT_EQ(animation.keys[2].duration, 4.0);

    // An index of -1 clears the selection and leaves the camera where it is.
    animation.selectKey(-1, camera);
    EXPECT_EQ(animation.current, -1);
    EXPECT_EQ(camera.position.x, 9.0) << "nothing selected, nothing moved";
    animation.selectLastKey(camera);
    EXPECT_EQ(animation.current, 2);
    // With no keys left, selecting the first one must leave the current index at -1 and not point
    // at key 0.
    animation.clear();
    animation.selectFirstKey(camera);
    EXPECT_EQ(animation.current, -1);
    EXPECT_FALSE(animation.playing);
}

} // namespace
} // namespace tav::test
