/*
 * Runs the pieces of a pass on the caller and on a pool of workers started by the first shared
 * pass. runShared publishes the pass under stateMutex and raises generation, which is what the
 * workers watch for; caller and workers then draw piece numbers from nextPiece until it reaches
 * pieceTotal. The caller returns once donePieces equals the total and activeWorkers is back at 0,
 * so the body it handed over by address outlives every use.
 */
#include "Memory/WorkerThreads.h"

#include <chrono>

namespace tav {

namespace {

int coreCount() { return std::max(1, int(std::thread::hardware_concurrency())); }

// Tells the core that this thread is waiting, which frees resources for its sibling.
inline void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Spins until done() or SPIN_MICROSECONDS have passed; answers done().
template <class Done>
bool spinUntil(Done done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(WorkerThreads::SPIN_MICROSECONDS);
    for (int round = 0;; ++round) {
        if (done())
            return true;
        relax();
        // The clock is read only every 64th round, so the limit may be overrun slightly.
        if (round % 64 == 63 && std::chrono::steady_clock::now() > end)
            return done();
    }
}

} // namespace

WorkerThreads::WorkerThreads() : threads(coreCount()) {}

WorkerThreads::~WorkerThreads() { stopWorkers(); }

void WorkerThreads::setThreadCount(int count)
{
    std::lock_guard<std::mutex> pass(passMutex);
    stopWorkers();
    threads = count > 0 ? count : coreCount();
}

size_t WorkerThreads::pieceCount(size_t count, size_t minimum) const
{
    if (threads <= 1 || count < 2 * std::max<size_t>(minimum, 1))
        return 1;
    // With 1000 items, a minimum of 100 and 8 threads this gives min(10, 32) = 10 pieces. Rounding
    // the division down keeps each piece at or above the minimum.
    return std::min(count / std::max<size_t>(minimum, 1), size_t(threads) * PIECES_PER_THREAD);
}

void WorkerThreads::startWorkers()
{
    stopping = false;
    // Counts from 1 because the caller takes pieces too. Each worker starts from the present
    // generation, so it does not take an earlier pass for a new one.
    for (int i = 1; i < threads; ++i)
        workers.emplace_back([this, seen = generation.load()] { work(seen); });
}

void WorkerThreads::stopWorkers()
{
    {
        // Set under the lock, or a worker between testing its condition and going to sleep would
        // miss the wake.
        std::lock_guard<std::mutex> lock(stateMutex);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& worker : workers)
        worker.join();
    workers.clear();
}

bool WorkerThreads::passDone() const { return donePieces.load() == pieceTotal && activeWorkers.load() == 0; }

void WorkerThreads::runShared(size_t pieces, void* passContext, Invoke passInvoke)
{
    if (workers.empty())
        startWorkers();
    // A worker that joined the previous pass too late may still be looking at it.
    spinUntil([this] { return activeWorkers.load() == 0; });
    {
        std::unique_lock<std::mutex> lock(stateMutex);
        finished.wait(lock, [this] { return activeWorkers.load() == 0; });
        context = passContext;
        invoke = passInvoke;
        pieceTotal = pieces;
        nextPiece.store(0);
        donePieces.store(0);
        generation.fetch_add(1);
    }
    wake.notify_all();
    takePieces();
    if (spinUntil([this] { return passDone(); }))
        return;
    std::unique_lock<std::mutex> lock(stateMutex);
    finished.wait(lock, [this] { return passDone(); });
}

void WorkerThreads::takePieces()
{
    for (size_t k = nextPiece.fetch_add(1); k < pieceTotal; k = nextPiece.fetch_add(1)) {
        invoke(context, k);
        donePieces.fetch_add(1);
    }
}

void WorkerThreads::work(size_t seen)
{
    while (true) {
        spinUntil([&] { return stopping.load() || generation.load() != seen; });
        {
            std::unique_lock<std::mutex> lock(stateMutex);
            wake.wait(lock, [&] { return stopping.load() || generation.load() != seen; });
            if (stopping)
                return;
            // Joining under the lock: the caller changes the pass only while no worker is in one.
            seen = generation.load();
            activeWorkers.fetch_add(1);
        }
        takePieces();
        // The last worker out notifies under the lock, so a caller that has just found the pass
        // unfinished cannot miss it.
        if (activeWorkers.fetch_sub(1) == 1) {
            std::lock_guard<std::mutex> lock(stateMutex);
            finished.notify_all();
        }
    }
}

} // namespace tav
