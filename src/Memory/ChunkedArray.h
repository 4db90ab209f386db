#pragma once

// tav::ChunkedArray<T>: a growable array whose records never move. Storage is a table of chunks of
// CHUNK records each, allocated as the array grows, so
//   - a reference to a record stays valid while records are appended (as in a std::deque), and
//   - indexing is a shift, a mask and two loads, and the chunk table of even a large mesh stays in
//     cache (a std::deque's blocks of 512 bytes make large meshes markedly slower to walk).
// Shrinking destroys records but keeps the chunks; clear() frees them.

#include "Assert.h"

#include <cstddef>
#include <iterator>
#include <memory>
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
    ChunkedArray(const ChunkedArray& other) { appendAll(other); }
    ChunkedArray(ChunkedArray&& other) noexcept { swap(other); }
    ChunkedArray& operator=(const ChunkedArray& other)
    {
        if (this != &other) {
            resize(0);
            appendAll(other);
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
        std::swap(count, other.count);
    }

    size_t size() const { return count; }
    bool empty() const { return count == 0; }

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
        T* slot = reserveSlot(count);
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

    // New records are value-initialised (a record type's constructor) or copies of `value`.
    void resize(size_t n)
    {
        while (count > n)
            pop_back();
        while (count < n)
            emplace_back();
    }
    void resize(size_t n, const T& value)
    {
        while (count > n)
            pop_back();
        while (count < n)
            emplace_back(value);
    }

    // Destroys every record and frees the storage.
    void clear()
    {
        resize(0);
        std::allocator<T> allocator;
        for (T* chunk : chunks)
            allocator.deallocate(chunk, CHUNK);
        chunks.clear();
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
    T* locate(size_t i) { return chunks[i >> CHUNK_BITS] + (i & (CHUNK - 1)); }

    T* reserveSlot(size_t i)
    {
        if ((i >> CHUNK_BITS) == chunks.size())
            chunks.push_back(std::allocator<T>().allocate(CHUNK));
        return locate(i);
    }

    void appendAll(const ChunkedArray& other)
    {
        for (size_t i = 0; i < other.size(); ++i)
            emplace_back(other[i]);
    }

    std::vector<T*> chunks;
    size_t count = 0;
};

} // namespace tav
