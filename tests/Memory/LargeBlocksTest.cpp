/*
 * Tests the store of large memory blocks, directly and through LargeArray. Requests are rounded up
 * to whole granules through the size argument, released blocks are kept for reuse up to
 * KEPT_BYTES, and releaseKept empties the store. That store is shared state, so the fixture
 * empties it around each test; the checks on keptBytes and on which address comes back rest on
 * this.
 */
#include "Memory/LargeBlocks.h"
#include "Memory/WorkerThreads.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace tav {
namespace {

class LargeBlocksTest : public ::testing::Test {
protected:
    void SetUp() override { large_blocks::releaseKept(); }
    void TearDown() override { large_blocks::releaseKept(); }
};

TEST_F(LargeBlocksTest, BlocksAreWholeAlignedGranulesAndComeBackForRequestsTheyFit)
{
    // acquire writes the rounded size back into bytes, 3 granules and one byte becoming 4, and
    // release is then given that size.
    size_t bytes = 3 * large_blocks::GRANULE + 1;
    void* block = large_blocks::acquire(bytes);
    EXPECT_EQ(bytes, 4 * large_blocks::GRANULE);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % large_blocks::GRANULE, 0u);
    std::memset(block, 1, bytes);
    large_blocks::release(block, bytes);
    EXPECT_EQ(large_blocks::keptBytes(), 4 * large_blocks::GRANULE);

    size_t smaller = 3 * large_blocks::GRANULE + 1;
    EXPECT_EQ(large_blocks::acquire(smaller), block) << "a request the kept block fits takes it back";
    EXPECT_EQ(smaller, 4 * large_blocks::GRANULE);
    EXPECT_EQ(large_blocks::keptBytes(), 0u);
    large_blocks::release(block, smaller);

    size_t small = large_blocks::GRANULE;
    void* fresh = large_blocks::acquire(small);
    EXPECT_NE(fresh, block) << "a block four times too large is not wasted on a small request";
    large_blocks::release(fresh, small);
}

TEST_F(LargeBlocksTest, KeptBlocksStayWithinTheirLimitOldestReturnedFirst)
{
    const size_t quarter = large_blocks::KEPT_BYTES / 4;
    void* blocks[5];
    for (void*& block : blocks) {
        size_t bytes = quarter;
        block = large_blocks::acquire(bytes);
    }
    // Five quarters go in one after another; the fifth passes the limit and pushes out blocks[0],
    // leaving blocks[1] as the oldest.
    for (void* block : blocks)
        large_blocks::release(block, quarter);
    EXPECT_EQ(large_blocks::keptBytes(), large_blocks::KEPT_BYTES);
    size_t bytes = quarter;
    EXPECT_EQ(large_blocks::acquire(bytes), blocks[1]) << "the oldest block went back to the system";
    large_blocks::release(blocks[1], quarter);

    size_t huge = large_blocks::KEPT_BYTES + large_blocks::GRANULE;
    void* block = large_blocks::acquire(huge);
    large_blocks::release(block, huge);
    EXPECT_EQ(large_blocks::keptBytes(), large_blocks::KEPT_BYTES) << "a block over the limit is never kept";
}

// The pages of the block the system holds in memory, counted with mincore.
size_t residentPages(void* block, size_t bytes)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((bytes + page - 1) / page);
    if (mincore(block, bytes, resident.data()) != 0)
        return 0;
    size_t count = 0;
    // Only the lowest bit of each mincore byte tells whether the page is resident.
    for (unsigned char flags : resident)
        count += flags & 1;
    return count;
}

TEST_F(LargeBlocksTest, AFreshBlockWrittenWholeIsBroughtInByTheWorkerThreadsWhenThereAreSeveral)
{
    WorkerThreads& pool = WorkerThreads::instance();
    const int threads = pool.threadCount();
    const size_t pages = 8 * large_blocks::GRANULE / size_t(sysconf(_SC_PAGESIZE));
    // Pages are brought in ahead only with several threads and a block to be written whole;
    // otherwise none is resident until touched.
    const struct {
        int threads;
        bool writtenWhole;
        size_t resident;
    } cases[] = {{4, true, pages}, {4, false, 0}, {1, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, written whole " << c.writtenWhole);
        pool.setThreadCount(c.threads);
        size_t bytes = 8 * large_blocks::GRANULE;
        void* block = large_blocks::acquire(bytes, c.writtenWhole);
        EXPECT_EQ(residentPages(block, bytes), c.resident);
        large_blocks::release(block, bytes);
        // Without this the next case could get the same block back, its pages already resident.
        large_blocks::releaseKept();
    }
    pool.setThreadCount(threads);
}

TEST_F(LargeBlocksTest, ArraysOfLargeBlocksAndOfTheHeapHoldTheirRecords)
{
    LargeArray<int> small(10, 3);
    // One element over FROM_BYTES puts the array in a large block, which the alignment check
    // shows; the ten ints of small are the heap case.
    LargeArray<int> large(LargeArray<int>::FROM_BYTES / sizeof(int) + 1, 4);
    EXPECT_EQ(small[9], 3);
    EXPECT_EQ(large[large.size() - 1], 4);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large.data()) % large_blocks::GRANULE, 0u);
    large.reset(0);
    EXPECT_EQ(large.size(), 0u);
    EXPECT_GT(large_blocks::keptBytes(), 0u);
}

} // namespace
} // namespace tav
