// Records of the tool items: the item index, the older array layout and the halved item pivot of
// older files.

#include "Scene/ToolRecordFixtures.h"

#include "Scene/Tools/Array/Array.h"
#include "Scene/Tools/Array/Snake.h"

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

using ArrayTest = ToolRecordTest;

std::string arrayRecord(int32_t itemIndex)
{
    // The array's own part follows the base body: item index, matrix, then the kind byte, here 1.
    // No placement mode is stored.
    const std::string own = ByteWriter().i32(itemIndex).matrix(mat34()).u8(1).bytes();
    return toolRecord(ToolTagArray, toolBody().bytes() + own);
}

TEST_F(ArrayTest, TheStoredItemBecomesTheItemNotAChild)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    std::string item = toolBody().bytes();
    // Overwrites the first element of the second matrix, the pivot: the transform before it takes
    // 12 doubles of 8 bytes, so the pivot starts at byte 96. At the current version the 4.0 must
    // come back unhalved.
    item.replace(96, 8, ByteWriter().f64(4.0).bytes());
    LoadedTools loaded(arrayRecord(1) + toolRecord(ToolTagSimple, item));
    auto* array = static_cast<Array*>(loaded[0]);
    ASSERT_TRUE(array && loaded[1]);
    EXPECT_EQ(array->item, loaded[1]);
    EXPECT_EQ(loaded[1]->Parent, array);
    EXPECT_TRUE(array->children.empty());
    EXPECT_EQ(loaded[1]->pivot[0], 4.0);
    EXPECT_EQ(array->kind, 1);

    std::vector<Tool*> order;
    array->assignIndices(order);
    // The item is not among the children, yet it must get an index too, right after its array.
    EXPECT_EQ(order, (std::vector<Tool*>{array, loaded[1]}));
}

TEST_F(ArrayTest, AnItemThatCannotBeTakenIsDroppedWithAWarning)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    // Index 0 is the array's own record and 5 lies past the only record, so both are dropped with
    // one warning. The negative -7 means no item and stays silent. The array itself loads in all
    // three cases.
    for (int32_t index : {0, 5, -7}) {
        SCOPED_TRACE(index);
        LogLines log;
        LoadedTools loaded(arrayRecord(index));
        ASSERT_TRUE(loaded[0]);
        EXPECT_EQ(static_cast<Array*>(loaded[0])->item, nullptr);
        EXPECT_EQ(log.count(DROPPED_OBJECT_MESSAGE), index == -7 ? 0 : 1);
    }
}

// 20160915 to 20181220: counts and item index, the kind, then the alternate matrix as 16 floats,
// right after the base body; such items were stored at twice their scale.
TEST_F(ArrayTest, TheMiddleLayoutAndTheHalvedItemPivot)
{
    SceneVersion version(20170601);
    float transform[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ByteWriter base;
    base.floats16(transform).floats16(transform).vec(vec3()).vec(vec3()).zeros(20).u8(1).i32(0).i32(-1).i32(-1);
    base.f32(1).f32(1).f32(0);
    ByteWriter own;
    // Here the kind byte stands before the matrix; in the current layout it comes after it.
    own.i32(1).i32(1).i32(1).i32(0).u8(2).floats16(transform);
    // The 16 floats run row by row with the translation fourth in each row, while mat34 keeps
    // three axes and then the translation. So the 3 at index 7 lands at index 10, and the scale of
    // 2 is halved to 1 while the translation stays 3.
    float itemPivot[16] = {2, 0, 0, 0, 0, 2, 0, 3, 0, 0, 2, 0, 0, 0, 0, 1};
    ByteWriter item;
    item.floats16(transform).floats16(itemPivot).vec(vec3()).vec(vec3()).zeros(20).u8(1).i32(0).i32(-1).i32(-1);
    item.f32(1).f32(1).f32(0);
    LoadedTools loaded(toolRecord(ToolTagArray, base.bytes() + own.bytes()) + toolRecord(ToolTagSimple, item.bytes()));
    auto* array = static_cast<Array*>(loaded[0]);
    ASSERT_TRUE(array && loaded[1]);
    EXPECT_EQ(array->kind, 2);
    // Index 5 of the 16 floats becomes index 4, as each axis keeps three values instead of four.
    EXPECT_EQ(array->alternateMatrix[4], -1.0);
    ASSERT_EQ(array->item, loaded[1]);
    EXPECT_EQ(loaded[1]->pivot, (mat34{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 3, 0}}));
}

TEST_F(ArrayTest, TheMiddleLayoutNeedsCountsOfOne)
{
    SceneVersion version(20170601);
    ByteWriter body;
    body.zeros(128).vec(vec3()).vec(vec3()).zeros(20).u8(1).i32(0).i32(-1).i32(-1).f32(1).f32(1).f32(0);
    // The first count is 2, which makes the whole tool load as null, unlike a bad item index,
    // which costs only the item.
    body.i32(2).i32(1).i32(1).i32(0).u8(0).zeros(64);
    LoadedTools loaded(toolRecord(ToolTagArray, body.bytes()));
    EXPECT_EQ(loaded[0], nullptr);
}

TEST_F(ArrayTest, SnakesStoreThePlacementAndTheInstances)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    // After the kind a snake also stores its placement mode and instance count. The values 3, 0
    // and 12 all differ, so a swapped read would show.
    const std::string own = ByteWriter().i32(-1).matrix(mat34()).u8(3).u8(0).i32(12).bytes();
    LoadedTools loaded(toolRecord(ToolTagSnake, toolBody().bytes() + own));
    auto* snake = static_cast<Snake*>(loaded[0]);
    ASSERT_TRUE(snake);
    EXPECT_EQ(snake->kind, 3);
    EXPECT_EQ(snake->placementMode, 0);
    EXPECT_EQ(snake->instanceCount, 12);
    EXPECT_FALSE(snake->isGroup());
}

// The stored count sizes the drawing and the bake: any int32 may stand in a file.
TEST_F(ArrayTest, ASnakesStoredInstanceCountIsClampedWithAWarning)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    const struct {
        // Values below 1 become 1 and values above 65536 become 65536. Both bounds are themselves
        // valid and load without a warning, so 65536 passes and 65537 is clamped.
        int32_t stored;
        int32_t loaded;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {65536, 65536}, {65537, 65536}, {2147483647, 65536}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        LogLines log;
        const std::string own = ByteWriter().i32(-1).matrix(mat34()).u8(0).u8(2).i32(c.stored).bytes();
        LoadedTools loaded(toolRecord(ToolTagSnake, toolBody().bytes() + own));
        ASSERT_TRUE(loaded[0]);
        EXPECT_EQ(static_cast<Snake*>(loaded[0])->instanceCount, c.loaded);
        EXPECT_EQ(log.count("Snake instance count out of range - clamped."), c.stored == c.loaded ? 0 : 1);
    }
}

TEST_F(ArrayTest, ThePlacementModeTogglesAtEveryStep)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    LoadedTools loaded(arrayRecord(-1) + toolRecord(ToolTagSimple, toolBody().bytes()));
    auto* array = static_cast<Array*>(loaded[0]);
    // The record holds no placement mode, so 1 is what a loaded array starts with.
    ASSERT_EQ(array->placementMode, 1);
    history.recording = true;
    // Pushing the command already applies it, turning 1 into 0. Moving the history index back and
    // forward then toggles the mode again each time.
    history.pushCommand(std::make_unique<CommandArrayEdgeVert>(array));
    EXPECT_EQ(array->placementMode, 0);
    EXPECT_EQ(history.last()->name(), "Array Edge/Vert");
    history.moveTo(history.index - 1);
    EXPECT_EQ(array->placementMode, 1);
    history.moveTo(history.index + 1);
    EXPECT_EQ(array->placementMode, 0);
    // A tool without placement mode is left as it is.
    history.pushCommand(std::make_unique<CommandArrayEdgeVert>(loaded[1]));
    // Steps back over the second command only, so the array keeps the 0 that the first one left.
    history.moveTo(history.index - 1);
    EXPECT_EQ(array->placementMode, 0);
}

} // namespace
} // namespace tav::test
