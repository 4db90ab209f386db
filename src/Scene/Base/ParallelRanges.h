#pragma once

// Splitting a range of work over the machine's cores. The calling thread takes the first part and
// waits for the others, so the call returns when all of the work is done. No shared state is
// touched here: each part writes only what its own index selects.

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace tav {

// How many parts `count` items make when every part should hold at least `minimumPerPart` of them:
// between 1 and the number of hardware threads.
inline size_t parallelPartCount(size_t count, size_t minimumPerPart)
{
    const size_t threads = std::max<size_t>(1, std::thread::hardware_concurrency());
    return std::clamp<size_t>(count / std::max<size_t>(1, minimumPerPart), 1, threads);
}

// Calls work(part) for part = 0 .. parts - 1, each on its own thread but the first.
template <class Work>
void runParts(size_t parts, Work work)
{
    std::vector<std::thread> helpers;
    helpers.reserve(parts > 0 ? parts - 1 : 0);
    for (size_t part = 1; part < parts; ++part)
        helpers.emplace_back([&work, part] { work(part); });
    if (parts > 0)
        work(size_t(0));
    for (std::thread& helper : helpers)
        helper.join();
}

// The items of part `part` of `parts` equal parts of [0, count): [begin, end).
inline size_t partBegin(size_t count, size_t parts, size_t part) { return count * part / parts; }

} // namespace tav
