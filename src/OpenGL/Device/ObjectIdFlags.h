#pragma once

// The flag bits of the first word of the object-id target: the instance id (1-based, 0 nothing)
// in the low 28 bits, and above it whether the instance is selected, highlighted, a handle or a
// pivot.

#include <cstdint>

namespace tav {

constexpr int32_t SELECTED_ID = int32_t(0x80000000u);
constexpr int32_t HIGHLIGHTED_ID = 0x40000000;
constexpr int32_t HANDLE_ID = 0x20000000;
constexpr int32_t PIVOT_ID = 0x10000000;
constexpr int32_t REAL_ID = 0x0FFFFFFF;

} // namespace tav
