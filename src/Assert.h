#pragma once

// Internal invariants. A failed check reports the expression, the source file (relative to src/)
// and the line, then stops the program: it signals a programming error, never a user error.

namespace tav {

[[noreturn]] void assertionFailed(const char* expression, const char* file, int line);

} // namespace tav

#define TAV_ASSERT(expression) \
    ((expression) ? static_cast<void>(0) : ::tav::assertionFailed(#expression, __FILE__, __LINE__))
