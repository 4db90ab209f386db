#pragma once

// Counts every allocation of the process: linking AllocationCounter.cpp into a benchmark replaces
// the global operator new, so a benchmark can report how many allocations its frames made.

#include <cstdint>

int64_t allocationsSoFar();
