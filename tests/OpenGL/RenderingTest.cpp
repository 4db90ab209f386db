// The render settings' derived values: the ray-marching iterations really run and the packed
// two-bit selectors.

#include "OpenGL/Rendering.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tav {
namespace {

// The count is divided by the step and capped at 600, which a step of zero or NaN also yields.
// Shadow renders start from a third of the iterations plus one, so 90 becomes 31.
TEST(RenderingTest, RealSDFIterationsFollowTheStepAndTheShadowRenders)
{
    Rendering& r = Rendering::instance();
    // The settings object is shared by the whole process, so the changed fields are restored at
    // the end.
    const int32_t savedStyle = r.RenderStyle, savedIterations = r.SDFIterations;
    const float savedStep = r.SDFStep;
    const struct {
        int32_t style, iterations;
        float step;
        int real;
    } cases[] = {
        {Rendering::MATCAP, 50, 1.0f, 50},  {Rendering::MATCAP, 100, 0.5f, 200},
        {Rendering::PBR, 900, 1.0f, 600},   {Rendering::SHADOW, 900, 0.25f, 600}, // 301 / 0.5 = 602
        {Rendering::SHADOW, 90, 0.25f, 62},                                       // 31 / 0.5
        {Rendering::SHADOW, 90, 2.0f, 31},                                        // the divisor is at most 1
        {Rendering::MATCAP, 50, 0.0f, 600}, {Rendering::MATCAP, 50, NAN, 600},
    };
    for (const auto& c : cases) {
        r.RenderStyle = c.style;
        r.SDFIterations = c.iterations;
        r.SDFStep = c.step;
        EXPECT_EQ(r.realSDFIterations(), c.real) << c.style << ", " << c.iterations << ", " << c.step;
    }
    r.RenderStyle = savedStyle;
    r.SDFIterations = savedIterations;
    r.SDFStep = savedStep;
}

// Field i occupies bits 2i and 2i + 1, and the value is cut to two bits before it is stored.
TEST(RenderingTest, TwoBitFieldsReplaceOnlyTheirBits)
{
    uint32_t word = 0xFFFFFFFFu;
    Rendering::setTwoBitField(word, 3, 5);
    EXPECT_EQ(word, 0xFFFFFF7Fu); // 5 & 3 = 1 in bits 6 and 7
    // 36 is binary 100100: fields 0, 1 and 2 hold 0, 1 and 2. Setting field 0 to 2 adds 2.
    word = 36;                    // R, G, B selectors
    Rendering::setTwoBitField(word, 0, 2);
    EXPECT_EQ(word, 38u);
    // The topmost field, bits 30 and 31; 38 is 0x26 and stays below it.
    Rendering::setTwoBitField(word, 15, 3);
    EXPECT_EQ(word, 0xC0000026u);
}

} // namespace
} // namespace tav
