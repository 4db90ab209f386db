/*
 * Checks the global table that maps brush action codes to force, falloff and elevation settings:
 * what seeding puts in, how a lookup falls back, and that existing entries survive a second
 * seeding. The fixture swaps the global table out and seeds a new one before a test, then swaps
 * the old one back, so a test can alter it freely. The hash test uses no table and runs without
 * the fixture.
 */
#include "Scene/Base/BrushProperties.h"

#include "Scene/Base/Action.h"

#include <gtest/gtest.h>

namespace {

using namespace tav;

class BrushPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // saved starts empty, so the swap leaves an empty global table and seeding finds no older
        // entry to keep.
        saved.swap(brushPropertiesTable);
        seedDefaultBrushProperties();
    }
    void TearDown() override { brushPropertiesTable.swap(saved); }

    BrushPropertiesTable saved;
};

TEST_F(BrushPropertiesTest, SeedingFillsEveryKeyFromMinusOneTo80)
{
    // Codes 0 to 80 give 81 entries and the shared key -1 one more, hence last + 2 = 82.
    EXPECT_EQ(brushPropertiesTable.size(), size_t(LAST_BRUSH_ACTION) + 2);
    for (int32_t key = -1; key <= LAST_BRUSH_ACTION; ++key)
        EXPECT_EQ(brushPropertiesTable.count(key), 1u) << key;
}

TEST_F(BrushPropertiesTest, ActionsGetTheirSeededValues)
{
    struct Case {
        int32_t code;
        float force, falloff, elevation;
    };
    for (const Case& c : {Case{ActionCarve, 1.0f, 0.7f, 0.3f}, Case{ActionChisel, 1.0f, 0.7f, 0.3f},
                          Case{ActionGrow, 0.3f, 0, 0}, Case{ActionPinch, 0.3f, 0, 0}, Case{ActionRelax, 1.0f, 0, 0},
                          Case{ActionAdd, 0.1f, 0, 0}, Case{ActionRidge, 0.03f, 0, 0},
                          Case{ActionFlatten, 1.0f, 0.5f, 0.05f}, Case{ActionAddStampEnds, 0.1f, 0, 0}}) {
        const BrushProperties& p = *brushPropertiesForAction(c.code).object;
        EXPECT_EQ(p.force, c.force) << c.code;
        EXPECT_EQ(p.falloff, c.falloff) << c.code;
        EXPECT_EQ(p.elevation, c.elevation) << c.code;
        EXPECT_EQ(p.initialForce, c.force) << c.code;
        EXPECT_EQ(p.initialFalloff, c.falloff) << c.code;
        EXPECT_EQ(p.initialElevation, c.elevation) << c.code;
    }
}

TEST_F(BrushPropertiesTest, CodesOutside0To80ShareTheEntryOfMinusOne)
{
    const BrushProperties* shared = brushPropertiesTable.at(-1).object;
    for (int32_t code : {int32_t(ActionInsert), 200, -5, LAST_BRUSH_ACTION + 1})
        EXPECT_EQ(brushPropertiesForAction(code).object, shared) << code;
    EXPECT_NE(brushPropertiesForAction(LAST_BRUSH_ACTION).object, shared);
    EXPECT_EQ(brushPropertiesTable.size(), size_t(LAST_BRUSH_ACTION) + 2) << "lookups add nothing";
}

TEST_F(BrushPropertiesTest, SeedingNeverReplacesAnEntry)
{
    BrushProperties* before = brushPropertiesTable.at(ActionCarve).object;
    // Offers force 0.5 for a key that already holds 1.0; the same object must stay, because
    // callers hold pointers to it.
    seedBrushProperties({ActionCarve, 200}, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(brushPropertiesTable.at(ActionCarve).object, before);
    EXPECT_EQ(before->force, 1.0f);
    EXPECT_EQ(brushPropertiesTable.at(-1)->force, 1.0f);
}

TEST(BrushKeyHashTest, IsFnv1aOverTheKeyBytesLowFirst)
{
    // FNV-1a of the bytes 00 00 00 00 and of ff ff ff ff.
    EXPECT_EQ(BrushKeyHash()(0), size_t(0x4d25767f9dce13f5ull));
    // 1 and 256 hold the same byte values in different places, so a hash that ignored byte order
    // would make them equal.
    EXPECT_NE(BrushKeyHash()(1), BrushKeyHash()(256));
}

} // namespace
