#pragma once

// Large blocks of memory for record arrays and the temporaries of passes over large meshes, taken
// straight from the system.
//
// On the machines this program runs on the first touch of a fresh page costs far more than using
// it (around 10 us per 4 KiB page on virtual machines, the time of writing a hundred pages), so:
//   - blocks are whole multiples of GRANULE, aligned to it and advised for transparent huge pages,
//     so that one fault brings in 2 MiB where the system allows;
//   - a released block is kept, up to KEPT_BYTES in all, and handed out again to the next request
//     it fits without much waste, its pages already present. Building, copying and rebuilding
//     meshes over and over (undo steps, booleans, loads) then touches fresh memory only once.
// Thread-safe.
//
// LargeArray<T> is a scoped array of trivial records on top of it (small ones come from the heap).

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace tav {

namespace large_blocks {

constexpr size_t GRANULE = size_t(2) << 20;
// What released blocks may hold in all before the oldest are returned to the system.
constexpr size_t KEPT_BYTES = size_t(512) << 20;

// A block of at least `bytes`, rounded up to whole granules; `bytes` becomes its actual size.
// `writtenWhole` says that the caller fills the block right away: the pages of a fresh one are then
// brought in by the worker threads, when there are several, before it is handed out. Throws
// std::bad_alloc when the system has no memory.
void* acquire(size_t& bytes, bool writtenWhole = false);
// Gives back a block from acquire with the size acquire answered.
void release(void* block, size_t bytes);
// The bytes released blocks hold now (for tests).
size_t keptBytes();
// Returns every kept block to the system.
void releaseKept();

} // namespace large_blocks

// count uninitialised records of a trivial type, for the length of a scope. Arrays of at least
// FROM_BYTES come from the large blocks, smaller ones from the heap.
template <class T>
class LargeArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "large arrays hold plain records");

public:
    static constexpr size_t FROM_BYTES = large_blocks::GRANULE / 2;

    LargeArray() = default;
    explicit LargeArray(size_t count) { allocate(count); }
    LargeArray(size_t count, const T& value)
    {
        allocate(count);
        for (size_t i = 0; i < count; ++i)
            records[i] = value;
    }
    LargeArray(const LargeArray&) = delete;
    LargeArray& operator=(const LargeArray&) = delete;
    LargeArray(LargeArray&& other) noexcept { swap(other); }
    LargeArray& operator=(LargeArray&& other) noexcept
    {
        LargeArray moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~LargeArray() { free(); }

    // Drops the records and takes count new uninitialised ones.
    void reset(size_t count)
    {
        free();
        allocate(count);
    }

    void swap(LargeArray& other) noexcept
    {
        std::swap(records, other.records);
        std::swap(count_, other.count_);
        std::swap(blockBytes, other.blockBytes);
    }

    size_t size() const { return count_; }
    T* data() { return records; }
    const T* data() const { return records; }
    T& operator[](size_t i) { return records[i]; }
    const T& operator[](size_t i) const { return records[i]; }
    T* begin() { return records; }
    T* end() { return records + count_; }

private:
    void allocate(size_t count)
    {
        count_ = count;
        const size_t bytes = count * sizeof(T);
        if (bytes >= FROM_BYTES) {
            blockBytes = bytes;
            records = static_cast<T*>(large_blocks::acquire(blockBytes, true));
        } else if (bytes > 0) {
            records = static_cast<T*>(std::malloc(bytes));
            if (!records)
                throw std::bad_alloc();
        }
    }

    void free()
    {
        if (blockBytes)
            large_blocks::release(records, blockBytes);
        else
            std::free(records);
        records = nullptr;
        count_ = 0;
        blockBytes = 0;
    }

    T* records = nullptr;
    size_t count_ = 0;
    size_t blockBytes = 0; // non-zero for a large block
};

} // namespace tav
