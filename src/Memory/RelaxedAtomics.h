#pragma once

// Atomic operations on plain ints, for the passes that the worker threads share
// (Memory/WorkerThreads.h): counts and maxima whose outcome does not depend on the order of the
// updates, and the links of disjoint sets. Relaxed: the pool's start and end of a pass order
// everything else.

namespace tav::relaxed {

inline int fetchAdd(int& value, int amount) { return __atomic_fetch_add(&value, amount, __ATOMIC_RELAXED); }

inline int subFetch(int& value, int amount) { return __atomic_sub_fetch(&value, amount, __ATOMIC_RELAXED); }

inline int load(const int& value) { return __atomic_load_n(&value, __ATOMIC_RELAXED); }

inline void store(int& value, int newValue) { __atomic_store_n(&value, newValue, __ATOMIC_RELAXED); }

// Replaces value by candidate while candidate is larger.
inline void raiseTo(int& value, int candidate)
{
    int seen = load(value);
    while (seen < candidate
           && !__atomic_compare_exchange_n(&value, &seen, candidate, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {}
}

// Stores desired when value still holds expected; answers whether it did.
inline bool compareExchange(int& value, int expected, int desired)
{
    return __atomic_compare_exchange_n(&value, &expected, desired, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED);
}

} // namespace tav::relaxed
