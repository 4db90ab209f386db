#pragma once

// tav::WorkerThreads: the threads the passes over large meshes share. Started on first use and
// kept until exit, since starting a thread costs about a millisecond here.
//
// A pass splits its items into contiguous pieces (`pieceCount`, `piece`) and `run`s a body per
// piece; pieces are handed out to whichever thread is free, the calling thread included, so a body
// must write only what its piece owns (or use atomics whose outcome does not depend on order).
// Results therefore never depend on the number of threads: one thread gives exactly what eight do.
// When the pool is already running a pass (a call from another thread, or from inside a body) the
// pieces run one after the other on the caller.
//
// Waking a sleeping thread takes tens of microseconds here, and the passes of one mesh operation
// follow each other closely: so workers keep looking for the next pass for SPIN_MICROSECONDS after
// one ends, and the caller looks for the end of its pass as long, before either goes to sleep.

#include "Memory/Singleton.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace tav {

class WorkerThreads : public Singleton<WorkerThreads> {
public:
    // Pieces per thread, so that uneven pieces still keep every thread busy.
    static constexpr size_t PIECES_PER_THREAD = 4;
    static constexpr int SPIN_MICROSECONDS = 200;

    struct Range {
        size_t begin;
        size_t end;
    };

    ~WorkerThreads() override;

    // The threads a pass may use, the caller included; 1 runs every pass on the caller. Starts as
    // the machine's core count.
    int threadCount() const { return threads; }
    // 0 or less: the machine's core count. Waits for a running pass.
    void setThreadCount(int count);

    // How many pieces count items split into when each piece should hold at least minimum items:
    // 1 for small passes or a single thread.
    size_t pieceCount(size_t count, size_t minimum) const;
    // Whether a pass over count items shares its pieces with other threads: its bodies must then
    // update what pieces share atomically.
    bool shares(size_t count, size_t minimum) const { return pieceCount(count, minimum) > 1; }
    // Piece k of pieces over count items.
    static Range piece(size_t count, size_t pieces, size_t k) { return {count * k / pieces, count * (k + 1) / pieces}; }

    // Calls body(k) for every piece k in [0, pieces) and returns when all are done.
    template <class Body>
    void run(size_t pieces, Body&& body)
    {
        if (pieces <= 1 || threads <= 1) {
            for (size_t k = 0; k < pieces; ++k)
                body(k);
            return;
        }
        std::unique_lock<std::mutex> pass(passMutex, std::try_to_lock);
        if (!pass.owns_lock()) {
            for (size_t k = 0; k < pieces; ++k)
                body(k);
            return;
        }
        runShared(pieces, &body, [](void* context, size_t k) { (*static_cast<Body*>(context))(k); });
    }

    // body(begin, end) over the pieces of [0, count), each of at least minimum items.
    template <class Body>
    void forRanges(size_t count, size_t minimum, Body&& body)
    {
        const size_t pieces = pieceCount(count, minimum);
        run(pieces, [&](size_t k) {
            const Range range = piece(count, pieces, k);
            body(range.begin, range.end);
        });
    }

private:
    friend class Singleton<WorkerThreads>;
    WorkerThreads();

    using Invoke = void (*)(void* context, size_t piece);

    void runShared(size_t pieces, void* context, Invoke invoke);
    void startWorkers();
    void stopWorkers();
    void work(size_t seenGeneration);
    // Takes pieces of the current pass until none is left.
    void takePieces();
    // Whether the current pass is done: every piece finished and no worker still looking at it.
    bool passDone() const;

    int threads = 1;
    std::mutex passMutex; // held by the caller of a shared pass

    std::mutex stateMutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::vector<std::thread> workers;
    std::atomic<bool> stopping{false};
    // Written under stateMutex, read without it while spinning.
    std::atomic<size_t> generation{0};
    // Workers inside takePieces; a worker joins a pass only under stateMutex.
    std::atomic<int> activeWorkers{0};

    // The current pass.
    void* context = nullptr;
    Invoke invoke = nullptr;
    size_t pieceTotal = 0;
    std::atomic<size_t> nextPiece{0};
    std::atomic<size_t> donePieces{0};
};

} // namespace tav
