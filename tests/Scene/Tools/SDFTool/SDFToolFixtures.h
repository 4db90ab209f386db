#pragma once

// SDF tools for the group tests: a tool with a chosen operation, priority and brackets, added
// under a parent, and the priorities and brackets of a list of tools at a glance.

#include "Scene/SceneFixtures.h"

#include "Scene/Tools/SDFTool/SDFTool.h"

#include <utility>
#include <vector>

namespace tav::test {

// Operation codes the tests combine with.
constexpr uint8_t SDF_NO_OPERATION = 0;
constexpr uint8_t SDF_ADD = 1;
constexpr uint8_t SDF_SUB = 4;

inline SDFTool* newSDFTool(uint8_t operation = SDF_ADD, int16_t priority = 0, int16_t groupCount = 0)
{
    SDFPrimitive primitive;
    primitive.operation = operation;
    primitive.priority = priority;
    primitive.groupCount = groupCount;
    return new SDFTool(primitive, mat34(), mat34(), Material());
}

// A new SDF tool added under the parent (recorded).
inline SDFTool* addSDFTool(Tool* parent, uint8_t operation = SDF_ADD, int16_t priority = 0, int16_t groupCount = 0)
{
    return static_cast<SDFTool*>(parent->addChild(newSDFTool(operation, priority, groupCount)));
}

// (priority, groupCount) of each tool, in the order given.
inline std::vector<std::pair<int, int>> prioritiesOf(const std::vector<SDFTool*>& tools)
{
    std::vector<std::pair<int, int>> values;
    for (const SDFTool* tool : tools)
        values.emplace_back(tool->primitive.priority, tool->primitive.groupCount);
    return values;
}

} // namespace tav::test
