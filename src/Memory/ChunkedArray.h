#pragma once

// tav::ChunkedArray<T>: a growable array whose records never move. Storage is a table of chunks of
// CHUNK records each, so
//   - a reference to a record stays valid while records are appended (as in a std::deque), and
//   - indexing is a shift, a mask and two loads, and the chunk table of even a large mesh stays in
//     cache (a std::deque's blocks of 512 bytes make large meshes markedly slower to walk).
// The chunks of a small array come one by one from the heap; past SMALL_BYTES they are cut from
// large blocks (Memory/LargeBlocks.h), whose pages are cheap to reuse, taken once per doubling of
// the array or once for the whole of a `reserve`. Copies of plain records go chunk by chunk, on the
// worker threads for large arrays. Shrinking destroys records but keeps the chunks; clear() frees
// them.

#include "Assert.h"
#include "Memory/LargeBlocks.h"
#include "Memory/WorkerThreads.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace tav {

template <class T>
class ChunkedArray {
    static constexpr int CHUNK_BITS = 8; // small meshes stay small, large ones get a short table
    static constexpr size_t CHUNK = size_t(1) << CHUNK_BITS;

public:
    using value_type = T;
    using size_type = size_t;
    using reference = T&;
    using const_reference = const T&;

    template <class Array, class Value>
    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;

        Iterator() = default;
        Iterator(Array* array, size_t index) : array(array), index(index) {}

        reference operator*() const { return (*array)[index]; }
        pointer operator->() const { return &(*array)[index]; }
        reference operator[](difference_type n) const { return (*array)[size_t(difference_type(index) + n)]; }
        Iterator& operator++()
        {
            ++index;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator old = *this;
            ++index;
            return old;
        }
        Iterator& operator--()
        {
            --index;
            return *this;
        }
        Iterator operator--(int)
        {
            Iterator old = *this;
            --index;
            return old;
        }
        Iterator& operator+=(difference_type n)
        {
            index = size_t(difference_type(index) + n);
            return *this;
        }
        Iterator& operator-=(difference_type n) { return *this += -n; }
        friend Iterator operator+(Iterator a, difference_type n) { return a += n; }
        friend Iterator operator+(difference_type n, Iterator a) { return a += n; }
        friend Iterator operator-(Iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b)
        {
            return difference_type(a.index) - difference_type(b.index);
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.index == b.index; }
        friend bool operator!=(const Iterator& a, const Iterator& b) { return a.index != b.index; }
        friend bool operator<(const Iterator& a, const Iterator& b) { return a.index < b.index; }
        friend bool operator>(const Iterator& a, const Iterator& b) { return a.index > b.index; }
        friend bool operator<=(const Iterator& a, const Iterator& b) { return a.index <= b.index; }
        friend bool operator>=(const Iterator& a, const Iterator& b) { return a.index >= b.index; }

    private:
        Array* array = nullptr;
        size_t index = 0;
    };
    using iterator = Iterator<ChunkedArray, T>;
    using const_iterator = Iterator<const ChunkedArray, const T>;

    ChunkedArray() = default;
    ChunkedArray(size_t n, const T& value) { resize(n, value); }
    ChunkedArray(const ChunkedArray& other) { copyFrom(other); }
    ChunkedArray(ChunkedArray&& other) noexcept { swap(other); }
    ChunkedArray& operator=(const ChunkedArray& other)
    {
        if (this != &other) {
            resize(0);
            copyFrom(other);
        }
        return *this;
    }
    ChunkedArray& operator=(ChunkedArray&& other) noexcept
    {
        ChunkedArray moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~ChunkedArray() { clear(); }

    void swap(ChunkedArray& other) noexcept
    {
        chunks.swap(other.chunks);
        blocks.swap(other.blocks);
        std::swap(heapChunks, other.heapChunks);
        std::swap(count, other.count);
    }

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    // Records the array holds room for without taking more memory.
    size_t capacity() const { return chunks.size() * CHUNK; }

    T& operator[](size_t i) { return *locate(i); }
    const T& operator[](size_t i) const { return *const_cast<ChunkedArray*>(this)->locate(i); }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[count - 1]; }
    const T& back() const { return (*this)[count - 1]; }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, count); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, count); }

    template <class... Args>
    T& emplace_back(Args&&... args)
    {
        if (count == capacity())
            addChunks(1, chunks.size());
        T* slot = locate(count);
        ::new (static_cast<void*>(slot)) T(std::forward<Args>(args)...);
        ++count;
        return *slot;
    }
    void push_back(const T& value) { emplace_back(value); }

    void pop_back()
    {
        TAV_ASSERT(count > 0);
        std::destroy_at(locate(--count));
    }

    // Appends n records, record k (from 0) built from make(k). Large appends build their records on
    // the worker threads, in no particular order: make may only read what they share.
    template <class Make>
    void appendEach(size_t n, Make make)
    {
        reserve(count + n);
        const size_t first = count;
        const size_t minimum = std::max<size_t>(1, SHARED_COPY_BYTES / sizeof(T));
        WorkerThreads::instance().forRanges(n, minimum, [&](size_t begin, size_t end) {
            forEachRun(first + begin, first + end, [&](T* from, T* to, size_t index) {
                for (T* slot = from; slot != to; ++slot)
                    ::new (static_cast<void*>(slot)) T(make(index - first + size_t(slot - from)));
            });
        });
        count += n;
    }

    // Makes room for n records in one piece of memory, so that growing to n takes nothing more.
    void reserve(size_t n)
    {
        if (n > capacity())
            addChunks((n - capacity() + CHUNK - 1) / CHUNK, 0);
    }

    // New records are value-initialised (a record type's constructor) or copies of `value`.
    void resize(size_t n)
    {
        shrinkTo(n);
        reserve(n);
        forEachRun(count, n, [](T* first, T* last, size_t) { std::uninitialized_value_construct(first, last); });
        count = std::max(count, n);
    }
    void resize(size_t n, const T& value)
    {
        shrinkTo(n);
        reserve(n);
        forEachRun(count, n, [&value](T* first, T* last, size_t) { std::uninitialized_fill(first, last, value); });
        count = std::max(count, n);
    }

    // Destroys every record and frees the storage.
    void clear()
    {
        shrinkTo(0);
        std::allocator<T> allocator;
        for (size_t k = 0; k < heapChunks; ++k)
            allocator.deallocate(chunks[k], CHUNK);
        for (const Block& block : blocks)
            large_blocks::release(block.memory, block.bytes);
        chunks.clear();
        blocks.clear();
        heapChunks = 0;
    }

    friend bool operator==(const ChunkedArray& a, const ChunkedArray& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i]))
                return false;
        return true;
    }
    friend bool operator!=(const ChunkedArray& a, const ChunkedArray& b) { return !(a == b); }

private:
    static constexpr size_t CHUNK_BYTES = CHUNK * sizeof(T);
    // Below this size every chunk is its own heap allocation.
    static constexpr size_t SMALL_BYTES = size_t(1) << 20;
    // Copies of arrays from this size share the work with the worker threads.
    static constexpr size_t SHARED_COPY_BYTES = size_t(1) << 20;

    struct Block {
        void* memory;
        size_t bytes;
    };

    T* locate(size_t i) { return chunks[i >> CHUNK_BITS] + (i & (CHUNK - 1)); }

    // Appends at least `wanted` chunks to the table; a new block is at least `growth` chunks large,
    // so that appending one record at a time takes memory once per doubling.
    void addChunks(size_t wanted, size_t growth)
    {
        if (blocks.empty() && (chunks.size() + wanted) * CHUNK_BYTES < SMALL_BYTES) {
            std::allocator<T> allocator;
            for (size_t k = 0; k < wanted; ++k) {
                chunks.push_back(allocator.allocate(CHUNK));
                ++heapChunks;
            }
            return;
        }
        size_t bytes = std::max(wanted, growth) * CHUNK_BYTES;
        // A reserve fills what it asks for; growth by doubling only part of it.
        void* memory = large_blocks::acquire(bytes, wanted >= growth);
        blocks.push_back({memory, bytes});
        char* first = static_cast<char*>(memory);
        for (size_t k = 0; k < bytes / CHUNK_BYTES; ++k)
            chunks.push_back(reinterpret_cast<T*>(first + k * CHUNK_BYTES));
    }

    // fn(first, last, index of first) over the pieces of records [from, to) that lie in one chunk
    // each.
    template <class Fn>
    void forEachRun(size_t from, size_t to, Fn fn)
    {
        while (from < to) {
            const size_t last = std::min(to, (from | (CHUNK - 1)) + 1);
            T* start = locate(from);
            fn(start, start + (last - from), from);
            from = last;
        }
    }

    void shrinkTo(size_t n)
    {
        if (n >= count)
            return;
        if constexpr (!std::is_trivially_destructible_v<T>)
            forEachRun(n, count, [](T* first, T* last, size_t) { std::destroy(first, last); });
        count = n;
    }

    // Appends copies of other's records to an empty array.
    void copyFrom(const ChunkedArray& other)
    {
        TAV_ASSERT(count == 0);
        reserve(other.count);
        if constexpr (std::is_trivially_copyable_v<T>) {
            const size_t chunkCount = (other.count + CHUNK - 1) / CHUNK;
            const size_t minimum = std::max<size_t>(1, SHARED_COPY_BYTES / CHUNK_BYTES);
            WorkerThreads::instance().forRanges(chunkCount, minimum, [&](size_t first, size_t last) {
                for (size_t k = first; k < last; ++k)
                    std::memcpy(static_cast<void*>(chunks[k]), other.chunks[k],
                                std::min(CHUNK, other.count - k * CHUNK) * sizeof(T));
            });
            count = other.count;
        } else {
            for (size_t i = 0; i < other.count; ++i)
                emplace_back(other[i]);
        }
    }

    std::vector<T*> chunks;
    std::vector<Block> blocks; // the large blocks the chunks after the heap ones are cut from
    size_t heapChunks = 0;     // the first chunks of the table, each allocated on its own
    size_t count = 0;
};

} // namespace tav
