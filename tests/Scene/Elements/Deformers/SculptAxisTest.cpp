/*
 * Presses the sculpt axis key function six times from a known start and checks after each press
 * the two globals it changes, which the fixture saves before and puts back afterwards.
 */
#include "Scene/Elements/Deformers/SculptAxis.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

class SculptAxisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedAxis = gSculptAxis;
        savedPair = gSculptAxisPair;
    }
    void TearDown() override
    {
        gSculptAxis = savedAxis;
        gSculptAxisPair = savedPair;
    }

private:
    vec3 savedAxis;
    int32_t savedPair = 0;
};

TEST_F(SculptAxisTest, TheKeyTurnsTheAxisRoundAndThePairThroughItsSixValues)
{
    gSculptAxis = vec3(1, 0, 0);
    gSculptAxisPair = 0;
    struct Press {
        vec3 axis;
        int32_t pair;
    };
    // The axis repeats after three presses but the pair after six, so the fourth press gives y
    // again with pair 4, not 1.
    const Press presses[] = {{vec3(0, 1, 0), 1}, {vec3(0, 0, 1), 2}, {vec3(1, 0, 0), 3},
                             {vec3(0, 1, 0), 4}, {vec3(0, 0, 1), 5}, {vec3(1, 0, 0), 0}};
    for (const Press& expected : presses) {
        circulateSculptAxis();
        EXPECT_EQ(gSculptAxis, expected.axis) << "press towards pair " << expected.pair;
        EXPECT_EQ(gSculptAxisPair, expected.pair);
    }
}

} // namespace
} // namespace tav::test
