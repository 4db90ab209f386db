/*
 * Tests a growing array whose records stay where they are: references taken early must still hold
 * after thousands of appends. Copies, moves, resizing, iterators and destruction are checked on
 * sizes of several hundred records or more, and one test goes to millions. That one also changes
 * the thread count of the shared WorkerThreads pool, and sets it to 0 after its copy.
 */
#include "Memory/ChunkedArray.h"
#include "Memory/WorkerThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>

namespace tav {
namespace {

TEST(ChunkedArrayTest, RecordsKeepTheirPlaceWhileTheArrayGrows)
{
    ChunkedArray<int> values;
    int& first = values.emplace_back(7);
    const int* firstAddress = &first;
    for (int i = 1; i < 5000; ++i)
        values.push_back(i);
    // Storage that moved its records on growth, as std::vector does, would give record 0 a new
    // address here.
    EXPECT_EQ(&values[0], firstAddress);
    EXPECT_EQ(values[0], 7);
    for (int i = 1; i < 5000; ++i)
        ASSERT_EQ(values[size_t(i)], i);
    EXPECT_EQ(values.size(), 5000u);
    EXPECT_EQ(values.back(), 4999);
}

TEST(ChunkedArrayTest, ResizeDropsFromTheEndOrAppendsValues)
{
    ChunkedArray<int> values(300, 1);
    values.resize(10);
    EXPECT_EQ(values.size(), 10u);
    // Ten old records stay and 590 copies of 2 follow, so the change shows between index 9 and 10.
    values.resize(600, 2);
    EXPECT_EQ(values[9], 1);
    EXPECT_EQ(values[10], 2);
    EXPECT_EQ(values[599], 2);
    values.resize(601);
    EXPECT_EQ(values[600], 0); // value-initialised
    values.pop_back();
    EXPECT_EQ(values.size(), 600u);
    values.clear();
    EXPECT_TRUE(values.empty());
}

TEST(ChunkedArrayTest, CopiesAreDeepAndMovesTakeTheStorage)
{
    ChunkedArray<std::string> source;
    for (int i = 0; i < 700; ++i)
        source.push_back(std::to_string(i));
    ChunkedArray<std::string> copy(source);
    copy[3] = "changed";
    EXPECT_EQ(source[3], "3");
    EXPECT_NE(copy, source);
    copy = source;
    EXPECT_EQ(copy, source);
    const std::string* record = &source[500];
    ChunkedArray<std::string> moved(std::move(source));
    // An equal address shows that the move took over the storage instead of moving the strings one
    // by one.
    EXPECT_EQ(&moved[500], record);
    EXPECT_TRUE(source.empty());
    ChunkedArray<std::string> assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.size(), 700u);
    EXPECT_EQ(assigned[699], "699");
}

// Large arrays take their chunks from large blocks: once reserved, growing moves nothing; copies go
// chunk by chunk on the worker threads and across the boundary between heap chunks and blocks.
TEST(ChunkedArrayTest, LargeArraysKeepTheirPlaceAndCopyWhole)
{
    // COUNT is 3145728 records of 4 bytes, 12 MiB.
    constexpr size_t COUNT = 3 << 20;
    ChunkedArray<uint32_t> values;
    for (uint32_t i = 0; i < 1000; ++i)
        values.push_back(i * 7u);
    values.reserve(COUNT);
    const size_t reserved = values.capacity();
    const uint32_t* first = &values[0];
    for (uint32_t i = 1000; i < COUNT; ++i)
        values.push_back(i * 7u);
    EXPECT_EQ(values.capacity(), reserved) << "growing within a reservation takes nothing";
    EXPECT_EQ(&values[0], first);

    WorkerThreads::instance().setThreadCount(8);
    const ChunkedArray<uint32_t> copy(values);
    WorkerThreads::instance().setThreadCount(0);
    ASSERT_EQ(copy.size(), COUNT);
    for (size_t i = 0; i < COUNT; ++i)
        ASSERT_EQ(copy[i], uint32_t(i) * 7u) << i;
    // Index 5 held 35 before the shrink, so a stale record would show; index 4, with 4 * 7 = 28,
    // is the last that survives.
    values.resize(5);
    values.resize(COUNT + 1);
    EXPECT_EQ(values[4], 28u);
    EXPECT_EQ(values[5], 0u) << "records appended after shrinking are value-initialised again";
    EXPECT_EQ(values[COUNT], 0u);
}

TEST(ChunkedArrayTest, IteratorsServeTheStandardAlgorithms)
{
    ChunkedArray<int> values;
    for (int i = 0; i < 1000; ++i)
        values.push_back(999 - i);
    std::sort(values.begin(), values.end());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(std::accumulate(values.begin(), values.end(), 0), 999 * 1000 / 2);
    EXPECT_EQ(values.end() - values.begin(), 1000);
    const ChunkedArray<int>& view = values;
    EXPECT_EQ(std::count_if(view.begin(), view.end(), [](int v) { return v % 2 == 0; }), 500);
}

TEST(ChunkedArrayTest, DestroysEveryRecordItHolds)
{
    const auto counter = std::make_shared<int>(0);
    {
        ChunkedArray<std::shared_ptr<int>> holders(600, counter);
        holders.resize(300);
        // 300 holders are left plus counter itself. The 300 dropped by resize must release their
        // share at once, and the rest when the scope ends.
        EXPECT_EQ(counter.use_count(), 301);
    }
    EXPECT_EQ(counter.use_count(), 1);
}

} // namespace
} // namespace tav
