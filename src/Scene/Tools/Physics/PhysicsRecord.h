#pragma once

// Shared by the rigid-body and constraint records.

#include "Math/Matrix3.h"

#include <cstdint>

namespace tav {

// Files after this version store the start transform and start pivot.
constexpr int32_t PHYSICS_START_AFTER = 20240415;

// A start transform or pivot never taken is all zeros.
inline mat34 zeroMatrix()
{
    mat34 m;
    for (double& element : m.m)
        element = 0.0;
    return m;
}

// A stored start transform or pivot of all zeros stands for "never taken".
inline bool isAllZero(const mat34& m)
{
    for (double element : m.m)
        if (element != 0.0)
            return false;
    return true;
}

} // namespace tav
