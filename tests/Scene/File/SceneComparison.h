#pragma once

// Field-by-field comparison of two scenes, as a save followed by a load must leave them: the same
// toolbox entries and tree, every stored tool field, the same link rings, the same sharing of
// elements and the same element records.

#include "Scene/Base/ToolBoxEntry.h"

#include <gtest/gtest.h>

#include <vector>

namespace tav {
class Scene;
}

namespace tav::test {

::testing::AssertionResult sameScene(const Scene& expected, const std::vector<ToolBoxEntry>& expectedToolBox,
                                     const Scene& actual, const std::vector<ToolBoxEntry>& actualToolBox);

} // namespace tav::test
