// The pick record: the record of no pick, the pick as a stroke sample, whether two picks name the
// same target and the packed item ids.

#include "OpenGL/Input/ViewPick.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(ViewPickTest, ThePickRecordOfNoPick)
{
    ViewPick pick;
    EXPECT_EQ(pick.kind, 0);
    EXPECT_EQ(pick.controlType, 3);
    EXPECT_FALSE(pick.hit);
    EXPECT_EQ(pick.frame, dmat3());
    EXPECT_EQ(pick.paintChannels, 0xffff);
    EXPECT_EQ(pick.radius, 1.0f);
    EXPECT_EQ(pick.material, Material());
    EXPECT_EQ(pick.instanceTransform, mat34());
    EXPECT_EQ(pick.tool, nullptr);

    pick.kind = 2;
    pick.hit = true;
    pick.screenX = 5;
    pick.position = dvec3(1, 2, 3);
    pick.reset();
    EXPECT_EQ(pick.kind, 0);
    EXPECT_FALSE(pick.hit);
    EXPECT_EQ(pick.screenX, 0);
    EXPECT_EQ(pick.position, dvec3());
}

TEST(ViewPickTest, APickBecomesAStrokeSampleOfItsPixelTagAndPaint)
{
    PathPoint point;
    point.radius = 7.0f;
    ViewPick().toPathPoint(point);
    EXPECT_EQ(point.tag, 3);
    EXPECT_EQ(point.pixel, vec2(0, 0));
    EXPECT_EQ(point.pressure, 1.0f);
    EXPECT_EQ(point.channelMask, 0xffff);
    EXPECT_EQ(point.radius, 0.0f) << "nothing of the earlier point is left";

    ViewPick pick;
    pick.controlType = 1;
    pick.screenX = 12;
    pick.screenY = -3;
    pick.paintChannels = 0x00f0;
    pick.material.words = {1, 2, 3, 4};
    EXPECT_EQ(&pick.toPathPoint(point), &point);
    EXPECT_EQ(point.tag, 1);
    EXPECT_EQ(point.pixel, vec2(12, -3));
    EXPECT_EQ(point.channelMask, 0x00f0);
    EXPECT_EQ(point.material, (MaterialWords{1, 2, 3, 4}));
}

// A filled pick: its stroke transforms (element scale 2, then the world move by (0, 0, 10)) carry
// the point, the normal (normalised again) and the brush vector whose length times half the radius
// is the point's radius; the ids come from the id targets, the face and sub-face as the pick split
// them on a swept element.
TEST(ViewPickTest, APickBecomesAStrokeSampleThroughItsStrokeTransforms)
{
    ViewPick pick;
    pick.position = dvec3(1, 2, 3);
    pick.normal = dvec3(0, 3, 0);
    pick.pixelVector = dvec3(0.5, 0, 0);
    pick.radius = 10.0f;
    pick.spare = 0.25f;
    pick.objectItemsElement = {7, 1, 2, 3};
    pick.componentPatchFace = {11, 12, 0x1234};
    pick.subFace = 0x56;
    pick.spareTransforms[0] = diagonalTransform(2.0, dvec3());
    pick.spareTransforms[1] = translationTransform(dvec3(0, 0, 10));
    PathPoint point;
    pick.toPathPoint(point);
    EXPECT_EQ(point.position, vec3(2, 4, 16));
    EXPECT_EQ(point.normal, vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(point.radius, 5.0f) << "|2 x 0.5| x 10 x 0.5";
    EXPECT_EQ(point.instanceId, 7);
    EXPECT_EQ(point.idWord0, 11);
    EXPECT_EQ(point.idWord1, 12);
    EXPECT_EQ(point.componentHigh, 0x1234);
    EXPECT_EQ(point.componentLow, 0x56);
    EXPECT_EQ(point.reserved, 0);
    EXPECT_EQ(point.pressure, 0.25f);
}

// Desktop picks compare by pixel, whatever the depth; headset picks by position, within 0.01.
TEST(ViewPickTest, TwoPicksNameTheSameTargetByPixelOrByPosition)
{
    const bool savedMode = pickTargetsByPosition;
    const struct {
        const char* name;
        bool byPosition;
        int32_t otherX, otherY;
        dvec3 otherPosition;
        bool same;
    } cases[] = {
        {"same pixel, other depth", false, 40, 30, dvec3(1, 2, 9), true},
        {"next pixel, same position", false, 41, 30, dvec3(1, 2, 3), false},
        {"pixel below", false, 40, 29, dvec3(1, 2, 3), false},
        {"0.0099 apart, other pixel", true, 0, 0, dvec3(1.0099, 2, 3), true},
        {"0.0101 apart, same pixel", true, 40, 30, dvec3(1, 2, 3.0101), false},
        {"0.006 apart on two axes (0.0085)", true, 0, 0, dvec3(1.006, 2.006, 3), true},
    };
    ViewPick pick;
    pick.screenX = 40;
    pick.screenY = 30;
    pick.position = dvec3(1, 2, 3);
    for (const auto& c : cases) {
        pickTargetsByPosition = c.byPosition;
        ViewPick other;
        other.screenX = c.otherX;
        other.screenY = c.otherY;
        other.position = c.otherPosition;
        EXPECT_EQ(pick.sameTarget(other), c.same) << c.name;
        EXPECT_EQ(other.sameTarget(pick), c.same) << c.name << ", the other way";
    }
    pickTargetsByPosition = savedMode;
}

TEST(ViewPickTest, APackedIdSplitsIntoItsLowByteAndTheRest)
{
    EXPECT_EQ(splitPackedId(0x1234), (std::array<int32_t, 2>{0x34, 0x12}));
    EXPECT_EQ(splitPackedId(0xFF), (std::array<int32_t, 2>{0xFF, 0}));
    EXPECT_EQ(splitPackedId(0x7FFFFF00), (std::array<int32_t, 2>{0, 0x7FFFFF}));
}

} // namespace
} // namespace tav
