/*
 * Checks that a map from shader programs to instance entries keeps the entries of one program
 * together. Each test fills the map through one helper, which numbers entries by insertion, then
 * reads those numbers back in iteration order, so the expected lists show where each entry moved.
 */
#include "Scene/Tools/InstanceMap.h"

#include "OpenGL/Shaders/Shader.h"

#include <gtest/gtest.h>

#include <vector>

namespace tav {
namespace {

// Entries numbered by their index field, added under the programs in the given order.
void fill(InstanceMap& map, const std::vector<Shader*>& programs)
{
    map.clear();
    for (size_t n = 0; n < programs.size(); ++n) {
        InstanceEntry entry;
        entry.index = int32_t(n);
        map.emplace(programs[n], entry);
    }
    // Grouping runs once, after the last insertion; the tests read the order only after it.
    map.group();
}

std::vector<int32_t> indices(const InstanceMap& map)
{
    std::vector<int32_t> order;
    for (const auto& [program, entry] : map)
        order.push_back(entry.index);
    return order;
}

TEST(InstanceMapTest, EntriesGroupByProgramInTheOrderOfEachProgramsFirstEntry)
{
    Shader a, b, c;
    InstanceMap map;
    fill(map, {&b, &a, nullptr, &b, &c, &a, nullptr, &b});
    // Program b came at places 0, 3 and 7, so its group leads; null is grouped like a program,
    // with 2 and 6.
    EXPECT_EQ(indices(map), (std::vector<int32_t>{0, 3, 7, 1, 5, 2, 6, 4}));
    EXPECT_EQ(map.size(), 8u);
    EXPECT_EQ(map.count(&b), 3u);
    EXPECT_EQ(map.count(nullptr), 2u);
    EXPECT_EQ(map.count(&c), 1u);

    // Refilled like the next frame: nothing of the last one stays.
    fill(map, {&c, &c});
    EXPECT_EQ(indices(map), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(map.count(&b), 0u);
    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.count(&c), 0u);
}

TEST(InstanceMapTest, ManyProgramsKeepTheirGroups)
{
    // Sized once and never grown, because the addresses of these elements serve as keys.
    std::vector<Shader> shaders(100);
    std::vector<Shader*> programs;
    for (int round = 0; round < 3; ++round)
        for (Shader& shader : shaders)
            programs.push_back(&shader);
    InstanceMap map;
    fill(map, programs);
    const std::vector<int32_t> order = indices(map);
    for (size_t s = 0; s < shaders.size(); ++s) {
        EXPECT_EQ(map.count(&shaders[s]), 3u);
        // Round r adds shader s as entry 100 r + s: shader 5 owns places 15 to 17, holding 5, 105
        // and 205.
        EXPECT_EQ(order[3 * s], int32_t(s));
        EXPECT_EQ(order[3 * s + 2], int32_t(s + 200));
    }
}

} // namespace
} // namespace tav
