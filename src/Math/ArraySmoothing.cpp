/*
 * Smooths float and vec3 sequences through one shared template. Each pass first collects the
 * neighbour means in a scratch array and only then blends them in, so no entry sees a neighbour
 * already moved in the same pass.
 */
#include "Math/ArraySmoothing.h"

#include "Memory/ScratchpadMemory.h"

namespace {

template <class V>
void smoothArray(std::vector<V>& values, const std::vector<bool>& locked, bool closed, int iterations)
{
    const long long count = static_cast<long long>(values.size());
    const long long last = count - 1;
    V* v = values.data();
    for (int pass = 0; pass < iterations; ++pass) {
        V* tmp = tav::ScratchPad0::instance().array<V>(values.size());
        for (long long i = 0; i < count; ++i) {
            const bool isLocked = static_cast<size_t>(i) < locked.size() && locked[static_cast<size_t>(i)];
            // -1 marks a missing neighbour, which is why the indices are signed.
            const long long prev = i >= 1 ? i - 1 : (closed ? last : -1);
            const long long next = i < last ? i + 1 : (closed ? 0 : -1);
            if (isLocked || prev < 0 || next < 0)
                tmp[i] = v[i];
            else
                tmp[i] = (v[prev] + v[next]) * 0.5f;
        }
        // Open 0, 4, 0 becomes 0, 2, 0; held entries are averaged with themselves.
        for (long long i = 0; i < count; ++i)
            v[i] = (v[i] + tmp[i]) * 0.5f;
    }
}

} // namespace

void smoothFloatArray(std::vector<float>& values, const std::vector<bool>& locked, bool closed, int iterations)
{
    smoothArray(values, locked, closed, iterations);
}

void smoothVec3Array(std::vector<vec3>& values, const std::vector<bool>& locked, bool closed, int iterations)
{
    smoothArray(values, locked, closed, iterations);
}
