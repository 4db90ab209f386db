#include "Memory/WorkerThreads.h"

namespace tav {

namespace {

int coreCount() { return std::max(1, int(std::thread::hardware_concurrency())); }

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
    return std::min(count / std::max<size_t>(minimum, 1), size_t(threads) * PIECES_PER_THREAD);
}

void WorkerThreads::startWorkers()
{
    stopping = false;
    for (int i = 1; i < threads; ++i)
        workers.emplace_back([this, seen = generation] { work(seen); });
}

void WorkerThreads::stopWorkers()
{
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& worker : workers)
        worker.join();
    workers.clear();
}

void WorkerThreads::runShared(size_t pieces, void* passContext, Invoke passInvoke)
{
    if (workers.empty())
        startWorkers();
    {
        std::unique_lock<std::mutex> lock(stateMutex);
        // A worker that woke too late for the previous pass may still be looking at it.
        finished.wait(lock, [this] { return activeWorkers == 0; });
        context = passContext;
        invoke = passInvoke;
        pieceTotal = pieces;
        nextPiece.store(0);
        donePieces.store(0);
        ++generation;
    }
    wake.notify_all();
    takePieces();
    std::unique_lock<std::mutex> lock(stateMutex);
    finished.wait(lock, [this] { return donePieces.load() == pieceTotal && activeWorkers == 0; });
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
    std::unique_lock<std::mutex> lock(stateMutex);
    while (true) {
        wake.wait(lock, [&] { return stopping || generation != seen; });
        if (stopping)
            return;
        seen = generation;
        ++activeWorkers;
        lock.unlock();
        takePieces();
        lock.lock();
        if (--activeWorkers == 0)
            finished.notify_all();
    }
}

} // namespace tav
