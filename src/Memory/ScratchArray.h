#pragma once

// tav::ScratchArray<T, Pad>: a temporary array of `count` records of T for the length of one
// operation. It lies in the scratch pad when the records fit (no allocation) and on the heap
// otherwise, so the size of a pad bounds no operation that uses one. In the pad case the pad's
// rules hold: the contents are undefined at the start, and code that uses the same pad must not
// run while the array is in use.

#include "Memory/ScratchpadMemory.h"

#include <cstddef>
#include <memory>
#include <type_traits>

namespace tav {

template <class T, class Pad>
class ScratchArray {
    static_assert(std::is_trivially_destructible_v<T>, "scratch records are plain data");

public:
    explicit ScratchArray(size_t count) : count(count)
    {
        if (fitsPad(count)) {
            records = Pad::instance().template array<T>(count);
        } else {
            heap.reset(new T[count]);
            records = heap.get();
        }
    }
    ScratchArray(const ScratchArray&) = delete;
    ScratchArray& operator=(const ScratchArray&) = delete;

    static bool fitsPad(size_t count) { return count <= Pad::template capacity<T>(); }

    T* data() const { return records; }
    T& operator[](size_t i) const { return records[i]; }
    size_t size() const { return count; }

private:
    size_t count;
    std::unique_ptr<T[]> heap;
    T* records = nullptr;
};

} // namespace tav
