#include "Memory/LargeBlocks.h"

#include "Assert.h"
#include "Memory/WorkerThreads.h"

#include <sys/mman.h>

#include <cstdint>
#include <deque>
#include <mutex>

namespace tav::large_blocks {

namespace {

struct KeptBlock {
    void* memory;
    size_t bytes;
};

// Released blocks, oldest first.
struct Kept {
    std::mutex mutex;
    std::deque<KeptBlock> blocks;
    size_t bytes = 0;
};

Kept& kept()
{
    static Kept* blocks = new Kept; // outlives every static that may still release blocks at exit
    return *blocks;
}

size_t roundUp(size_t bytes) { return (bytes + GRANULE - 1) / GRANULE * GRANULE; }

// The first touch of fresh pages is what costs, and the system serves the faults of several
// threads at once: with more than one worker thread the pages of a large block its caller fills
// at once are brought in by all of them, each page touched once.
constexpr size_t TOUCHED_IN_PARALLEL_FROM = 4 * GRANULE;
constexpr size_t PAGE = 4096;

void touchInParallel(char* block, size_t bytes)
{
    WorkerThreads& pool = WorkerThreads::instance();
    if (bytes < TOUCHED_IN_PARALLEL_FROM || pool.threadCount() < 2)
        return;
    pool.forRanges(bytes / GRANULE, 1, [block](size_t first, size_t last) {
        for (size_t page = first * GRANULE; page < last * GRANULE; page += PAGE)
            block[page] = 0;
    });
}

// A fresh mapping aligned to the granule: over-map by one granule and trim both ends.
void* mapBlock(size_t bytes)
{
    const size_t mapped = bytes + GRANULE;
    void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(memory);
    const uintptr_t aligned = (start + GRANULE - 1) / GRANULE * GRANULE;
    if (aligned > start)
        munmap(memory, aligned - start);
    const uintptr_t end = start + mapped;
    if (end > aligned + bytes)
        munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    void* block = reinterpret_cast<void*>(aligned);
    // Advice only: without transparent huge pages the block works the same.
    madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

void unmapBlock(const KeptBlock& block) { munmap(block.memory, block.bytes); }

} // namespace

void* acquire(size_t& bytes, bool writtenWhole)
{
    bytes = roundUp(bytes);
    Kept& blocks = kept();
    {
        // The smallest kept block that fits without wasting more than a quarter of itself.
        std::lock_guard<std::mutex> lock(blocks.mutex);
        auto best = blocks.blocks.end();
        for (auto it = blocks.blocks.begin(); it != blocks.blocks.end(); ++it)
            if (it->bytes >= bytes && it->bytes - bytes <= it->bytes / 4
                && (best == blocks.blocks.end() || it->bytes < best->bytes))
                best = it;
        if (best != blocks.blocks.end()) {
            void* memory = best->memory;
            bytes = best->bytes;
            blocks.bytes -= bytes;
            blocks.blocks.erase(best);
            return memory;
        }
    }
    void* block = mapBlock(bytes);
    if (writtenWhole)
        touchInParallel(static_cast<char*>(block), bytes);
    return block;
}

void release(void* block, size_t bytes)
{
    if (!block)
        return;
    TAV_ASSERT(bytes % GRANULE == 0);
    if (bytes > KEPT_BYTES) {
        unmapBlock({block, bytes});
        return;
    }
    Kept& blocks = kept();
    std::deque<KeptBlock> evicted;
    {
        std::lock_guard<std::mutex> lock(blocks.mutex);
        while (blocks.bytes + bytes > KEPT_BYTES) {
            evicted.push_back(blocks.blocks.front());
            blocks.bytes -= blocks.blocks.front().bytes;
            blocks.blocks.pop_front();
        }
        blocks.blocks.push_back({block, bytes});
        blocks.bytes += bytes;
    }
    for (const KeptBlock& old : evicted)
        unmapBlock(old);
}

size_t keptBytes()
{
    Kept& blocks = kept();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    return blocks.bytes;
}

void releaseKept()
{
    Kept& blocks = kept();
    std::deque<KeptBlock> all;
    {
        std::lock_guard<std::mutex> lock(blocks.mutex);
        all.swap(blocks.blocks);
        blocks.bytes = 0;
    }
    for (const KeptBlock& block : all)
        unmapBlock(block);
}

} // namespace tav::large_blocks
