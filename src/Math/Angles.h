#pragma once

namespace tav {

constexpr double PI = 3.14159265358979323846;

} // namespace tav
