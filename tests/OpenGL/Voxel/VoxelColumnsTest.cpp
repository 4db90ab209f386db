/*
 * Checks the column sets that the mesher reads: reduction to one crossing per layer, the inside
 * test, lookup of crossings by lattice edge, key packing and the interval operations. A column is
 * an ascending list of depths that alternate between entry and exit, and layer k holds the depths
 * from k up to but not including k + 1. Most tests run a table of small columns whose expected
 * results can be worked out by hand.
 */
#include "OpenGL/Voxel/VoxelColumns.h"

#include "OpenGL/Voxel/ColumnOperations.h"
#include "OpenGL/Voxel/VoxelZMap.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(VoxelColumnsTest, QuantisationLeavesAtMostOneCrossingPerLayer)
{
    struct Case {
        const char* what;
        VoxelColumn before, after;
    };
    // An even number of crossings in a layer cancels out and an odd number leaves one, so the
    // parity above the layer is unchanged. In {0.5, 3.2, 3.7, 6.5} both middle values fall in
    // layer 3 and vanish. In {1.2, 1.5, 1.8} the first is an entry, so 1.2 stays; after an entry
    // at 0.5 the same three begin with an exit, so 1.8 stays. Both choices keep the larger inside
    // extent.
    const Case cases[] = {
        {"a sliver thinner than a layer vanishes", {3.2f, 3.7f}, {}},
        {"a gap thinner than a layer closes", {0.5f, 3.2f, 3.7f, 6.5f}, {0.5f, 6.5f}},
        {"touching intervals become one", {0.0f, 2.0f, 2.0f, 4.0f}, {0.0f, 4.0f}},
        {"an odd run from an entry keeps the lowest entry", {1.2f, 1.5f, 1.8f}, {1.2f}},
        {"an odd run from an exit keeps the highest exit", {0.5f, 1.2f, 1.5f, 1.8f}, {0.5f, 1.8f}},
        {"one crossing per layer stays", {-2.5f, -1.5f, 4.25f}, {-2.5f, -1.5f, 4.25f}},
    };
    for (const Case& c : cases) {
        VoxelColumns set(0);
        set.columns[VoxelColumns::columnKey(1, 2)] = c.before;
        set.quantizeLayers();
        // A column left without crossings must be erased from the set, not kept as an empty list.
        // Looking it up with operator[] would insert it again, so this case is tested on the
        // container.
        if (c.after.empty())
            EXPECT_TRUE(set.columns.empty()) << c.what;
        else
            EXPECT_EQ(set.columns[VoxelColumns::columnKey(1, 2)], c.after) << c.what;
    }
}

TEST(VoxelColumnsTest, InsideIsTheParityOfTheCrossingsStrictlyBelow)
{
    VoxelColumns zColumns(0), xColumns(1);
    zColumns.columns[VoxelColumns::columnKey(1, -2)] = {0.5f, 3.0f};
    zColumns.columns[VoxelColumns::columnKey(4, 4)] = {1.5f};
    // Axis 1 columns are keyed (y, z) and run along x.
    xColumns.columns[VoxelColumns::columnKey(2, 3)] = {-1.5f, 1.5f};
    struct Case {
        const char* what;
        const VoxelColumns& set;
        int x, y, z;
        bool inside;
    };
    // At z = 3 only 0.5 lies strictly below, so the count is odd and the point is inside; at z = 4
    // the exit at 3.0 counts as well. The change thus falls on the lattice edge from 3 to 4, the
    // same layer that floor(3.0) gives.
    const Case cases[] = {
        {"below the entry", zColumns, 1, -2, 0, false},
        {"between entry and exit", zColumns, 1, -2, 1, true},
        {"on the exit, which is not counted", zColumns, 1, -2, 3, true},
        {"above the exit", zColumns, 1, -2, 4, false},
        {"no column", zColumns, 2, -2, 1, false},
        {"above the last crossing of an odd column", zColumns, 4, 4, 9, true},
        {"axis 1 inside", xColumns, 0, 2, 3, true},
        {"axis 1 beyond the exit", xColumns, 2, 2, 3, false},
        {"axis 1 is keyed by (y, z), not (x, y)", xColumns, 2, 3, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.set.isInside(c.x, c.y, c.z), c.inside) << c.what;
}

TEST(VoxelColumnsTest, ZMapFindsEachCrossingByItsCellOnItsAxis)
{
    VoxelColumns set(2);
    // The key (-3, 5) means z = -3 and x = 5. The depth -7.25 belongs to layer -8, because layers
    // are found by rounding down; rounding towards zero would give -7, which is checked below to
    // be absent.
    set.columns[VoxelColumns::columnKey(-3, 5)] = {-7.25f, 2.5f};
    VoxelZMap zm(0);
    set.toZMap(zm);
    EXPECT_EQ(zm.axis, 2);
    EXPECT_EQ(zm.z.size(), 2u);
    // Axis 2: (u, v) = (z, x), depth y.
    EXPECT_TRUE(zm.contains(5, -8, -3));
    EXPECT_TRUE(zm.point(5, 2, -3) == vec3(5.0f, 2.5f, -3.0f));
    EXPECT_TRUE(zm.point(5, -8, -3) == vec3(5.0f, -7.25f, -3.0f));
    EXPECT_FALSE(zm.contains(5, -7, -3));
    EXPECT_FALSE(zm.contains(-3, 2, 5));
}

TEST(VoxelColumnsTest, KeysOfNegativeAndExtremeCoordinatesStayApart)
{
    // Negative coordinates must not spill into the bits of their neighbours in the packed key.
    EXPECT_NE(voxelEdgeKey(-1, 0, 0), voxelEdgeKey(0, -1, 0));
    EXPECT_NE(voxelEdgeKey(VOXEL_KEY_MIN, 0, 0), voxelEdgeKey(VOXEL_KEY_MAX, 0, 0));
    // The lowest corner of the range packs to 0 and the highest to 2^63 - 1, so three coordinates
    // together take 63 bits and the top bit stays clear.
    EXPECT_EQ(voxelEdgeKey(VOXEL_KEY_MIN, VOXEL_KEY_MIN, VOXEL_KEY_MIN), 0u);
    EXPECT_EQ(voxelEdgeKey(VOXEL_KEY_MAX, VOXEL_KEY_MAX, VOXEL_KEY_MAX), (uint64_t(1) << 63) - 1);
}

TEST(VoxelColumnsTest, ColumnOperationsCombineTheIntervals)
{
    struct Case {
        const char* what;
        VoxelColumn a, b, united, intersected, subtracted;
    };
    // Union keeps a shared boundary as two equal crossings, {0, 2, 2, 4}; joining them is left to
    // quantizeLayers. Intersection and subtraction leave no interval of zero length behind.
    const Case cases[] = {
        {"touching intervals", {0, 2}, {2, 4}, {0, 2, 2, 4}, {}, {0, 2}},
        {"touching the other way", {2, 4}, {0, 2}, {0, 2, 2, 4}, {}, {2, 4}},
        {"equal intervals", {0, 2}, {0, 2}, {0, 2}, {0, 2}, {}},
        {"b outside a", {0, 1}, {2, 3}, {0, 1, 2, 3}, {}, {0, 1}},
        {"overlapping", {0, 3}, {1, 4}, {0, 4}, {1, 3}, {0, 1}},
        {"b inside a", {0, 5}, {1, 2}, {0, 5}, {1, 2}, {0, 1, 2, 5}},
        {"two intervals across one", {0, 2, 3, 5}, {1, 4}, {0, 5}, {1, 2, 3, 4}, {0, 1, 4, 5}},
    };
    for (const Case& c : cases) {
        // The same output column serves all three calls, so each operation has to replace its
        // contents and not append to them.
        VoxelColumn out;
        uniteColumns(c.a, c.b, out);
        EXPECT_EQ(out, c.united) << c.what;
        intersectColumns(c.a, c.b, out);
        EXPECT_EQ(out, c.intersected) << c.what;
        subtractColumns(c.a, c.b, out);
        EXPECT_EQ(out, c.subtracted) << c.what;
    }
}

TEST(VoxelColumnsTest, SetOperationsMatchColumnsByKey)
{
    const uint64_t shared = VoxelColumns::columnKey(0, 0), onlyA = VoxelColumns::columnKey(1, 0),
                   onlyB = VoxelColumns::columnKey(-1, 0);
    // The operations change their left operand in place, so each one starts from a freshly built
    // set.
    const auto setA = [&] {
        VoxelColumns set(1);
        set.columns[shared] = {0, 2};
        set.columns[onlyA] = {0, 1};
        return set;
    };
    const auto setB = [&] {
        VoxelColumns set(1);
        set.columns[shared] = {0, 2};
        set.columns[onlyB] = {5, 6};
        return set;
    };
    VoxelColumns united = setA(), b = setB();
    united.unite(b);
    EXPECT_EQ(united.columns.size(), 3u);
    EXPECT_EQ(united.columns[onlyB], (VoxelColumn{5, 6}));

    VoxelColumns intersected = setA();
    intersected.intersect(setB());
    // A column present in only one operand has nothing to intersect with, so both onlyA and onlyB
    // must be missing.
    ASSERT_EQ(intersected.columns.size(), 1u);
    EXPECT_EQ(intersected.columns[shared], (VoxelColumn{0, 2}));

    VoxelColumns subtracted = setA();
    subtracted.subtract(setB());
    ASSERT_EQ(subtracted.columns.size(), 1u) << "the emptied shared column is erased";
    EXPECT_EQ(subtracted.columns[onlyA], (VoxelColumn{0, 1}));
}

} // namespace
} // namespace tav
