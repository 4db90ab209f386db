#pragma once

// Shared<T>: the reference-counted handle through which elements, meshes, curves,
// textures, shaders, framebuffers, sounds and parameter records are held and shared.
//
// `object` may be null; `count` points to a separately allocated int shared by all counted handles
// of the object, null for an empty and for a weak handle. While counted handles exist, *count is
// their number; the last one released deletes the object (through its virtual destructor when it
// has one) and the count. A weak handle never reads or changes a count and never deletes: its
// object is owned elsewhere. Counts are plain ints: handles of one object are copied and released
// on one thread at a time.
//
// A handle converts to a handle of a base class implicitly, and explicitly to a handle of a derived
// class (e.g. Shared<tav::Texture2D>(textureHandle) of a two-dimensional texture); both share the
// object and the count. The downward conversion is a static_cast: the caller knows the kind (kinds
// are told apart by type numbers, never by run-time type information).

#include <type_traits>

template <class T>
struct Shared {
    T* object = nullptr;
    int* count = nullptr;

    Shared() = default;

    // Counted (count 1) when the pointer is non-null and weak is false; otherwise no count.
    explicit Shared(T* object, bool weak = false) : object(object)
    {
        if (object && !weak)
            count = new int(1);
    }

    Shared(const Shared& other) : object(other.object), count(other.count) { retain(); }

    Shared(Shared&& other) noexcept : object(other.object), count(other.count)
    {
        other.object = nullptr;
        other.count = nullptr;
    }

    // From a handle of a derived class.
    template <class U, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    Shared(const Shared<U>& other) : object(other.object), count(other.count)
    {
        retain();
    }

    // From a handle of a base class whose object is known to be a T.
    template <class U, std::enable_if_t<!std::is_convertible_v<U*, T*> && std::is_base_of_v<U, T>, int> = 0>
    explicit Shared(const Shared<U>& other) : object(static_cast<T*>(other.object)), count(other.count)
    {
        retain();
    }

    virtual ~Shared() { reset(); }

    // Assigning a handle to itself changes nothing; otherwise the new reference is taken before the
    // old one is released, so assigning between handles of one object keeps the count, and an old
    // object that owns the assigned handle is not deleted while it is being read.
    Shared& operator=(const Shared& other)
    {
        if (this != &other) {
            if (other.count)
                ++*other.count;
            replace(other.object, other.count);
        }
        return *this;
    }

    Shared& operator=(Shared&& other) noexcept
    {
        if (this != &other) {
            T* newObject = other.object;
            int* newCount = other.count;
            other.object = nullptr;
            other.count = nullptr;
            replace(newObject, newCount);
        }
        return *this;
    }

    // Releases the reference; the handle becomes empty.
    void reset() { replace(nullptr, nullptr); }

    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }

private:
    void retain()
    {
        if (count)
            ++*count;
    }

    // Holds the new reference, then releases the old one: the last counted handle deletes the count
    // and the object.
    void replace(T* newObject, int* newCount)
    {
        T* oldObject = object;
        int* oldCount = count;
        object = newObject;
        count = newCount;
        if (oldCount && --*oldCount == 0) {
            delete oldCount;
            delete oldObject;
        }
    }
};
