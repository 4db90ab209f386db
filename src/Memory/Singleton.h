#pragma once

namespace tav {

// Base of every program-wide object. The one instance is built on the first call of instance()
// (function-local statics are thread-safe) and destroyed at exit in reverse order of construction;
// a constructor that throws leaves it unbuilt, so the next call tries again.
template <class T>
class Singleton {
public:
    virtual ~Singleton() = default;

    static T& instance()
    {
        static T object;
        return object;
    }
};

} // namespace tav
