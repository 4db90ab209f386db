#pragma once

// Operations on plain ints for the passes that the worker threads share (Memory/WorkerThreads.h):
// counts and maxima whose outcome does not depend on the order of the updates, and the links of
// disjoint sets. Each takes `shared`: true when other pieces of the pass may run at the same time,
// so the operation must be atomic; false for a pass on one piece, which then keeps the speed of
// plain loads and stores (an atomic update also stalls the loads around it). Relaxed: the pool's
// start and end of a pass order everything else.

namespace tav::relaxed {

inline int fetchAdd(int& value, int amount, bool shared)
{
    if (!shared) {
        const int old = value;
        value += amount;
        return old;
    }
    return __atomic_fetch_add(&value, amount, __ATOMIC_RELAXED);
}

inline int subFetch(int& value, int amount, bool shared)
{
    if (!shared)
        return value -= amount;
    return __atomic_sub_fetch(&value, amount, __ATOMIC_RELAXED);
}

// Reads and writes that never tear; on x86 and ARM plain moves.
inline int load(const int& value) { return __atomic_load_n(&value, __ATOMIC_RELAXED); }

inline void store(int& value, int newValue) { __atomic_store_n(&value, newValue, __ATOMIC_RELAXED); }

// Replaces value by candidate while candidate is larger.
inline void raiseTo(int& value, int candidate, bool shared)
{
    if (!shared) {
        if (value < candidate)
            value = candidate;
        return;
    }
    int seen = load(value);
    while (seen < candidate
           && !__atomic_compare_exchange_n(&value, &seen, candidate, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {}
}

// Stores desired when value still holds expected; answers whether it did.
inline bool compareExchange(int& value, int expected, int desired, bool shared)
{
    if (!shared) {
        if (value != expected)
            return false;
        value = desired;
        return true;
    }
    return __atomic_compare_exchange_n(&value, &expected, desired, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED);
}

// Sets the flag, which other pieces may set at the same time: a plain store, never a read.
inline void setFlag(unsigned char& flag) { __atomic_store_n(&flag, static_cast<unsigned char>(1), __ATOMIC_RELAXED); }

} // namespace tav::relaxed
