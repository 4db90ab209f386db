#pragma once

// SDF tools for the group tests: a tool with a chosen operation, priority and brackets, added
// under a parent, the priorities and brackets of a list of tools at a glance, and the frame's walk
// that makes a group's draw list.

#include "Scene/SceneFixtures.h"

#include "Scene/Tools/SDFTool/SDFTool.h"

#include <gtest/gtest.h>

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

// One frame's walk from the scene root: the SDF roots collect their members.
inline void walkScene(Tool& sceneRoot)
{
    std::vector<Tool*> tools;
    std::vector<mat34> matrices;
    std::vector<int32_t> parents, extras;
    mat34 W;
    sceneRoot.update(tools, matrices, parents, extras, true, W, -1, -1);
}

// The walk, and the group root's draw list made from what it collected.
inline void walkToDrawList(Tool& sceneRoot, SDFTool* groupRoot)
{
    walkScene(sceneRoot);
    ASSERT_TRUE(groupRoot->prepareDrawList(false));
}

} // namespace tav::test
