/*
 * Checks that a type derived from the singleton template is constructed on the first instance()
 * call and that later calls return the same object. Each test has a service type of its own, since
 * an instance built by one test would still exist in the next and spoil its construction count.
 */
#include "Memory/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct CountedService : tav::Singleton<CountedService> {
    static std::atomic<int> constructions;
    CountedService() { ++constructions; }
    int value = 7;
};
std::atomic<int> CountedService::constructions{0};

TEST(SingletonTest, TwoCallsReturnTheSameObjectAndConstructOnce)
{
    CountedService& first = CountedService::instance();
    EXPECT_EQ(CountedService::constructions, 1);
    CountedService& second = CountedService::instance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(CountedService::constructions, 1);
    EXPECT_EQ(second.value, 7);
}

struct ConcurrentService : tav::Singleton<ConcurrentService> {
    static std::atomic<int> constructions;
    ConcurrentService()
    {
        ++constructions;
        // Holds the constructor open so that the other threads can arrive while construction is
        // still running.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
};
std::atomic<int> ConcurrentService::constructions{0};

TEST(SingletonTest, ConcurrentFirstCallersWaitForOneConstruction)
{
    std::vector<std::thread> threads;
    // Sized in advance and written one slot per thread, so no lock is needed; the slots are read
    // only after the joins.
    std::vector<ConcurrentService*> seen(8, nullptr);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[i] = &ConcurrentService::instance(); });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(ConcurrentService::constructions, 1);
    for (ConcurrentService* s : seen)
        EXPECT_EQ(s, seen[0]);
}

struct FlakyService : tav::Singleton<FlakyService> {
    static int attempts;
    FlakyService()
    {
        if (++attempts == 1)
            throw std::runtime_error("first construction fails");
    }
};
int FlakyService::attempts = 0;

TEST(SingletonTest, ThrowingConstructionIsRetriedOnTheNextCall)
{
    EXPECT_THROW(FlakyService::instance(), std::runtime_error);
    FlakyService& service = FlakyService::instance();
    // One attempt threw and one succeeded; the call after that finds the finished object and adds
    // no third.
    EXPECT_EQ(FlakyService::attempts, 2);
    EXPECT_EQ(&FlakyService::instance(), &service);
    EXPECT_EQ(FlakyService::attempts, 2);
}

} // namespace
