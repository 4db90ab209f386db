/*
 * Checks how a shared pool cuts a pass into pieces and which threads run them. forRanges() hands
 * its callback half-open ranges of items, and run() hands it one index per call. The pool outlives
 * each test, so the fixture sets the thread count back to 0 afterwards.
 */
#include "Memory/WorkerThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tav {
namespace {

class WorkerThreadsTest : public ::testing::Test {
protected:
    void TearDown() override { pool.setThreadCount(0); }
    WorkerThreads& pool = WorkerThreads::instance();
};

TEST_F(WorkerThreadsTest, PiecesCoverEveryItemOnceOnEveryThreadCount)
{
    // Not a multiple of 1000, 3 or 8, so an even split cannot hide a lost remainder.
    constexpr size_t COUNT = 100003;
    for (int threads : {1, 3, 8}) {
        pool.setThreadCount(threads);
        EXPECT_EQ(pool.threadCount(), threads);
        for (int pass = 0; pass < 20; ++pass) {
            std::vector<std::atomic<int>> visits(COUNT);
            pool.forRanges(COUNT, 1000, [&](size_t begin, size_t end) {
                for (size_t i = begin; i < end; ++i)
                    visits[i].fetch_add(1);
            });
            for (size_t i = 0; i < COUNT; ++i)
                ASSERT_EQ(visits[i].load(), 1) << threads << " threads, item " << i;
        }
    }
}

TEST_F(WorkerThreadsTest, SmallPassesAndSingleThreadsRunOnTheCaller)
{
    pool.setThreadCount(8);
    // 1999 items cannot fill two pieces of 1000, so the pass stays whole.
    EXPECT_EQ(pool.pieceCount(1999, 1000), 1u);
    EXPECT_GT(pool.pieceCount(1 << 20, 1000), 8u);
    EXPECT_LE(pool.pieceCount(1 << 20, 1000), 8 * WorkerThreads::PIECES_PER_THREAD);

    const std::thread::id caller = std::this_thread::get_id();
    // A plain bool will do here because the one piece runs on the calling thread; the larger pass
    // below uses an atomic.
    bool onCaller = true;
    pool.forRanges(1999, 1000, [&](size_t, size_t) { onCaller = onCaller && std::this_thread::get_id() == caller; });
    EXPECT_TRUE(onCaller);

    pool.setThreadCount(1);
    std::atomic<bool> allOnCaller{true};
    pool.forRanges(1 << 20, 1000, [&](size_t, size_t) {
        if (std::this_thread::get_id() != caller)
            allOnCaller = false;
    });
    EXPECT_TRUE(allOnCaller);
}

TEST_F(WorkerThreadsTest, APassStartedInsideAPassRunsWhole)
{
    pool.setThreadCount(4);
    std::atomic<int> inner{0};
    pool.run(8, [&](size_t) {
        pool.forRanges(4000, 1000, [&](size_t begin, size_t end) { inner.fetch_add(int(end - begin)); });
    });
    // Eight outer calls each add 4000 items, 32000 in all.
    EXPECT_EQ(inner.load(), 8 * 4000);
}

} // namespace
} // namespace tav
