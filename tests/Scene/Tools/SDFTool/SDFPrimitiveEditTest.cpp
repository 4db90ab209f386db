// Edits of SDF parameters: which parameters differ, masked copies, clip-range repair and type
// changes; and the same for SDF map tools and sprites.

#include "Scene/SceneFixtures.h"

#include "Scene/Elements/Sprite.h"
#include "Scene/Tools/SDFTool/SDFMapParameters.h"
#include "Scene/Tools/SDFTool/SDFPrimitive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tav {
namespace {

// Each case changes one component of a default primitive and expects exactly that index back.
// Vectors take one index per component, so dims fills 1 to 3, and the four curve points fill 33 to
// 48: bezier[3].w is 33 + 3 * 4 + 3 = 48.
TEST(SDFPrimitiveEditTest, EveryParameterHasItsIndex)
{
    const struct {
        int index;
        // The value set here must differ from the default, otherwise firstDifference returns -1
        // and the case fails.
        std::function<void(SDFPrimitive&)> change;
    } cases[] = {
        {0, [](SDFPrimitive& p) { p.shape = 3; }},          {3, [](SDFPrimitive& p) { p.dims.z = 1; }},
        {4, [](SDFPrimitive& p) { p.arrayStep.x = 1; }},    {8, [](SDFPrimitive& p) { p.jointSize.y = 1; }},
        {10, [](SDFPrimitive& p) { p.clipMin.y = 0; }},     {14, [](SDFPrimitive& p) { p.clipMax.z = 0; }},
        {15, [](SDFPrimitive& p) { p.shapeParam = 1; }},    {16, [](SDFPrimitive& p) { p.shellThickness = 1; }},
        {18, [](SDFPrimitive& p) { p.falloff.y = 1; }},     {19, [](SDFPrimitive& p) { p.arrayRadius = 1; }},
        {20, [](SDFPrimitive& p) { p.arrayAngle = 1; }},    {21, [](SDFPrimitive& p) { p.operation = 4; }},
        {22, [](SDFPrimitive& p) { p.shellMode = 2; }},     {23, [](SDFPrimitive& p) { p.joint = 1; }},
        {24, [](SDFPrimitive& p) { p.blend = 1; }},         {27, [](SDFPrimitive& p) { p.arrayCount[2] = 5; }},
        {28, [](SDFPrimitive& p) { p.circularCount = 5; }}, {29, [](SDFPrimitive& p) { p.clipShell = 1; }},
        {30, [](SDFPrimitive& p) { p.arrayKind = 6; }},     {32, [](SDFPrimitive& p) { p.profile.y = 1; }},
        {33, [](SDFPrimitive& p) { p.bezier[0].x = 1; }},   {48, [](SDFPrimitive& p) { p.bezier[3].w = 1; }},
    };
    const SDFPrimitive original;
    // -1 stands for "no difference", because 0 is already the index of the shape.
    EXPECT_EQ(original.firstDifference(original), -1);
    EXPECT_TRUE(original.differences(original).empty());
    for (const auto& c : cases) {
        SDFPrimitive changed;
        c.change(changed);
        EXPECT_EQ(original.firstDifference(changed), c.index);
        // The comparison runs the other way round here, so the result must not depend on which
        // side was edited.
        EXPECT_EQ(changed.differences(original), std::deque<int>{c.index});
    }
}

TEST(SDFPrimitiveEditTest, OnlyParametersAreCompared)
{
    // The offset, the priority and the bracket count are not parameters, so an edit of them alone
    // must compare as equal.
    SDFPrimitive a, b;
    b.centerOffset = vec3(1, 2, 3);
    b.priority = 4;
    b.groupCount = -1;
    EXPECT_EQ(a.firstDifference(b), -1);

    // A NaN never equals itself.
    a.dims.y = NAN;
    // dims starts at index 1, so its y is 2, and the NaN is reported even when the object is
    // compared with itself.
    EXPECT_EQ(a.firstDifference(a), 2);
    b.dims.y = NAN;
    b.operation = 1;
    b.bezier[1].y = 2;
    // The indices come in ascending order, with bezier[1].y at 33 + 4 + 1 = 38. Both dims.y are
    // NaN and still count as different.
    EXPECT_EQ(a.differences(b), (std::deque<int>{2, 21, 38}));
}

TEST(SDFPrimitiveEditTest, MaskedCopiesTakeOnlyTheNamedParameters)
{
    SDFPrimitive edited;
    edited.shape = 2;
    edited.operation = 4;
    edited.dims = vec3(7, 8, 9);
    edited.bezier[3].w = 3;
    SDFPrimitive target;
    target.dims = vec3(1, 2, 3);
    // The last valid index is 48, so 49 and 255 must be ignored. The dimensions differ too but are
    // not in the mask and stay as they were.
    target.copyMasked({0, 21, 49, 255}, edited);
    EXPECT_EQ(target.shape, 2);
    EXPECT_EQ(target.operation, 4);
    EXPECT_EQ(target.dims, vec3(1, 2, 3));
    // Index 2 is dims.y alone, so a copy of one component leaves its neighbours x and z untouched.
    target.copyMasked({2, 48}, edited);
    EXPECT_EQ(target.dims, vec3(1, 8, 3));
    EXPECT_EQ(target.bezier[3].w, 3);
    // The shape already matches, which leaves dims.x, 1 against 7, as the lowest remaining
    // difference.
    EXPECT_EQ(target.firstDifference(edited), 1);
}

// The narrowest width is 0.001. The upper end normally moves to lower + 0.001; where that would
// pass 1, the range becomes 0.999 to 1.
TEST(SDFPrimitiveEditTest, ClipRangesAreRepairedToTheNarrowestWidth)
{
    const struct {
        float lower, upper, repairedLower, repairedUpper;
    } cases[] = {
        {-1.0f, 1.0f, -1.0f, 1.0f},    // a sound range stays
        {0.5f, 0.5f, 0.5f, 0.501f},    // an empty one opens upwards
        {0.3f, -0.2f, 0.3f, 0.301f},   // so does an inverted one
        {1.0f, 1.0f, 0.999f, 1.0f},    // ... but never past 1
        {0.9995f, 1.0f, 0.999f, 1.0f}, // a range narrower than the width
    };
    for (const auto& c : cases) {
        SDFPrimitive p;
        p.clipMin.y = c.lower;
        p.clipMax.y = c.upper;
        p.orderClipRanges();
        EXPECT_FLOAT_EQ(p.clipMin.y, c.repairedLower) << c.lower << ".." << c.upper;
        EXPECT_FLOAT_EQ(p.clipMax.y, c.repairedUpper) << c.lower << ".." << c.upper;
        // The x axis keeps its defaults exactly, which shows that the axes are repaired
        // independently.
        EXPECT_EQ(p.clipMin.x, -1.0f);
        EXPECT_EQ(p.clipMax.x, 1.0f);

        // The map tool must follow the same rule; it is checked on z so that another axis is
        // covered as well.
        SDFMapParameters map;
        map.clipMin.z = c.lower;
        map.clipMax.z = c.upper;
        map.orderClipRanges();
        EXPECT_FLOAT_EQ(map.clipMin.z, c.repairedLower);
        EXPECT_FLOAT_EQ(map.clipMax.z, c.repairedUpper);
    }
}

using SpriteClipRangeTest = test::SceneTest;

// The inverted y range, 0 to -0.5, opens upwards from its lower end to 0.001, and the lower end
// stays at 0.
TEST_F(SpriteClipRangeTest, LowerEndsStayAtZeroOrMore)
{
    Sprite sprite;
    sprite.clipMin = vec2(0.5f, 0.0f);
    sprite.clipMax = vec2(0.5f, -0.5f);
    sprite.orderClipRanges();
    EXPECT_FLOAT_EQ(sprite.clipMax.x, 0.501f);
    EXPECT_FLOAT_EQ(sprite.clipMin.x, 0.5f);
    EXPECT_FLOAT_EQ(sprite.clipMax.y, 0.001f);
    EXPECT_EQ(sprite.clipMin.y, 0.0f);
}

// The edits go from the highest index to the lowest, so each new one must take over as the first
// difference. The scale is 0, clipMin.x is 1 and clipMax.y is 5.
TEST(SDFPrimitiveEditTest, MapParametersNameTheirFirstDifference)
{
    const SDFMapParameters before;
    SDFMapParameters after = before;
    EXPECT_EQ(before.firstDifference(after), -1);
    after.clipMax.y = 0.5f;
    EXPECT_EQ(before.firstDifference(after), 5);
    after.clipMin.x = 0.5f;
    EXPECT_EQ(before.firstDifference(after), 1);
    after.scale = 2.0f;
    EXPECT_EQ(before.firstDifference(after), 0);
}

TEST(SDFPrimitiveEditTest, ChangingTheTypeAdjustsTheDimensionsItReads)
{
    SDFPrimitive p;
    p.shape = SDFPrimitive::TORUS_SHAPE;
    p.dims = vec3(2, 0.5f, 90);
    p.setType(SDFPrimitive::CAPSULE_SHAPE);
    EXPECT_EQ(p.shape, SDFPrimitive::CAPSULE_SHAPE);
    // Only the first dimension survives the change: the 0.5 in y becomes 0 and the torus angle of
    // 90 in z becomes 1.
    EXPECT_EQ(p.dims, vec3(2, 0, 1));

    p.dims.y = 0.3f;
    p.setType(SDFPrimitive::CAPSULE_SHAPE); // the same type changes nothing
    EXPECT_EQ(p.dims.y, 0.3f);

    p.setType(SDFPrimitive::HELIX_SEGMENT_SHAPE);
    // Coming from a capsule, y is reset from 0.3 to 1.
    EXPECT_EQ(p.dims, vec3(2, 1, 1));
    p.dims.y = 3;
    p.setType(SDFPrimitive::HELIX_CIRCLE_SHAPE);
    // Both types are helices, so the edited y is kept rather than reset.
    EXPECT_EQ(p.dims.y, 3);
    p.setType(SDFPrimitive::TORUS_SHAPE);
    // A new torus starts closed, whatever z held before.
    EXPECT_EQ(p.dims.z, 360);
}

} // namespace
} // namespace tav
