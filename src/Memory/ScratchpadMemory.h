#pragma once

// tav::ScratchPad<Size, Id>: large preallocated byte buffers that geometry code uses as
// temporary arrays instead of allocating. A pad is allocated at full size, zero-filled, on its first
// use and kept until exit. Id only tells apart pads of equal size.
//
// The only way to the memory is array<T>(count), through which every user states its need: it
// asserts that count elements of T fit into the pad, so a write past the pad is impossible:
//
//     float* tmp = tav::ScratchPad0::instance().array<float>(values.size());
//
// Nothing is reserved or released: the contents are undefined between uses, and a caller must not
// keep data in a pad across a call to code that uses the same pad. No locking: one operation uses a
// pad at a time.

#include "Assert.h"
#include "Memory/Singleton.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace tav {

template <size_t Size, int Id>
class ScratchPad : public Singleton<ScratchPad<Size, Id>> {
public:
    ~ScratchPad() override { std::free(memory); }

    ScratchPad(const ScratchPad&) = delete;
    ScratchPad& operator=(const ScratchPad&) = delete;

    // The pad, allocated on the first call.
    static ScratchPad& instance()
    {
        ScratchPad& pad = Singleton<ScratchPad>::instance();
        TAV_ASSERT(pad.memory != nullptr && pad.size() == Size);
        return pad;
    }

    // The pad's memory viewed as an array of count elements of T; asserts that they fit.
    template <class T>
    T* array(size_t count)
    {
        static_assert(alignof(T) <= alignof(std::max_align_t), "the pad is aligned for fundamental types");
        TAV_ASSERT(count <= Size / sizeof(T) && "scratch pad too small for the requested array");
        return static_cast<T*>(memory);
    }

    // The number of bytes the pad holds: Size.
    size_t size() const { return memory ? Size : 0; }

    // The largest element count of T that array<T> accepts.
    template <class T>
    static constexpr size_t capacity()
    {
        return Size / sizeof(T);
    }

private:
    friend class Singleton<ScratchPad>;

    // calloc: zero-filled, and the pages are only touched when a caller writes them.
    ScratchPad() : memory(std::calloc(Size, 1))
    {
        if (!memory)
            throw std::bad_alloc();
    }

    void* memory;
};

// The four pads of the program.
using ScratchPad0 = ScratchPad<268435456, 0>; // 256 MiB
using ScratchPad1 = ScratchPad<134217728, 1>; // 128 MiB
using ScratchPad2 = ScratchPad<67108864, 2>;  // 64 MiB
using ScratchPad3 = ScratchPad<67108864, 3>;  // 64 MiB

} // namespace tav
