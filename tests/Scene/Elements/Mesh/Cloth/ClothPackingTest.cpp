// The GPU cloth's tables on the CPU: the constraint set a mesh gives, and the list encoding the
// simulation pass gathers through, decoded back here the way the shader reads it.

#include "Scene/Elements/Mesh/Cloth/ClothPacking.h"

#include "Scene/Elements/Mesh/MeshFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace tav::test {
namespace {

using ClothPackingTest = MeshTest;

// Builds constraint tables from small meshes and checks them without a graphics context. Pairs are
// compared as sets with the smaller index first, so a pair counts as the same in either direction,
// and a repeated pair or one joining a vertex to itself fails. The packed tables are then checked
// in two ways: vertex lists are decoded back to signed constraint numbers, and constraint texels
// are compared with coordinates worked out by hand. Pairs and lengths are parallel arrays, so
// index k means the same constraint in both.
std::set<std::pair<int, int>> unorderedPairs(const ClothPairs& pairs)
{
    std::set<std::pair<int, int>> keys;
    for (const auto& [a, b] : pairs) {
        EXPECT_NE(a, b) << "a pair of one vertex";
        EXPECT_TRUE(keys.insert({std::min(a, b), std::max(a, b)}).second) << "pair " << a << "-" << b << " twice";
    }
    return keys;
}

TEST_F(ClothPackingTest, ATriangleGetsItsThreeEdgesAtTheirLengths)
{
    const auto mesh = buildMesh(singleTriangle());
    ClothPairs pairs;
    std::deque<float> lengths;
    buildClothConstraints(*mesh, pairs, lengths);
    ASSERT_EQ(pairs.size(), 3u);
    ASSERT_EQ(lengths.size(), 3u);
    EXPECT_EQ(unorderedPairs(pairs), (std::set<std::pair<int, int>>{{0, 1}, {1, 2}, {0, 2}}));
    // Each length is checked against its own pair's ends, so the test does not depend on the order
    // in which the edges come out.
    for (size_t k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(lengths[k],
                        length(mesh->verts[size_t(pairs[k].first)].pos - mesh->verts[size_t(pairs[k].second)].pos));
}

TEST_F(ClothPackingTest, AQuadGetsFourEdgesAndBothDiagonals)
{
    const auto mesh = buildMesh(grid(1));
    ClothPairs pairs;
    std::deque<float> lengths;
    buildClothConstraints(*mesh, pairs, lengths);
    // Vertices are numbered row by row: 0 and 1 in the first, 2 and 3 in the second. The diagonals
    // are therefore 0-3 and 1-2.
    EXPECT_EQ(unorderedPairs(pairs), (std::set<std::pair<int, int>>{{0, 1}, {1, 3}, {2, 3}, {0, 2}, {0, 3}, {1, 2}}));
    // Edges come first, the diagonals after them.
    for (size_t k = 4; k < 6; ++k)
        EXPECT_FLOAT_EQ(lengths[k], std::sqrt(2.0f));
}

// 3 x 3 vertices: 12 edges, 8 diagonals, and across the centre 4 the spans 1-7 and 3-5, which
// neither edges nor diagonals give.
TEST_F(ClothPackingTest, AGridGetsItsRingSpansOnceEach)
{
    const auto mesh = buildMesh(grid(2));
    ClothPairs pairs;
    std::deque<float> lengths;
    buildClothConstraints(*mesh, pairs, lengths);
    const auto keys = unorderedPairs(pairs);
    for (const auto& span : {std::pair<int, int>{1, 7}, {3, 5}})
        EXPECT_EQ(keys.count(span), 1u) << span.first << "-" << span.second;
    for (const MeshEdge& e : mesh->edges)
        EXPECT_EQ(keys.count({std::min(e.v0, e.v1), std::max(e.v0, e.v1)}), 1u);
    EXPECT_EQ(pairs.size(), lengths.size());
    // Finds the pair 1-7 in whichever direction it was stored. Its ends lie one unit on either
    // side of the centre, hence the length 2.
    for (size_t k = 0; k < pairs.size(); ++k)
        if (keys.count({1, 7}) && std::min(pairs[k].first, pairs[k].second) == 1
            && std::max(pairs[k].first, pairs[k].second) == 7)
            EXPECT_FLOAT_EQ(lengths[k], 2.0f);
}

TEST_F(ClothPackingTest, RestLengthsNeverFallBelowTheFloor)
{
    auto mesh = buildMesh(singleTriangle());
    // Moved after the mesh is built, so the edge 0-1 still exists but has length zero. Its rest
    // length must then be exactly the floor.
    mesh->verts[1].pos = mesh->verts[0].pos;
    ClothPairs pairs;
    std::deque<float> lengths;
    buildClothConstraints(*mesh, pairs, lengths);
    for (size_t k = 0; k < pairs.size(); ++k)
        if (std::min(pairs[k].first, pairs[k].second) == 0 && std::max(pairs[k].first, pairs[k].second) == 1)
            EXPECT_EQ(lengths[k], CLOTH_MIN_REST_LENGTH);
}

// The gather as the simulation pass reads it: from the start texel, the first entry and every one
// after it while x > 0, each naming constraint (|x| - 1) + (|y| - 1) * Wc with the sign of y.
std::vector<int32_t> decodedList(const ClothLayout& layout, const std::vector<int16_t>& starts,
                                 const std::vector<int16_t>& entries, size_t vertex)
{
    std::vector<int32_t> list;
    // Each vertex has two values, the x and y of its first entry's texel. A negative x means that
    // the vertex has no list.
    const int sx = starts[2 * vertex], sy = starts[2 * vertex + 1];
    if (sx < 0)
        return list;
    const size_t width = size_t(layout.entries.width), end = layout.entries.texels();
    // The index runs on linearly, so a list may cross the end of a row: with width 4, start (3, 1)
    // is index 7 and the next entry is index 8, texel (0, 2).
    for (size_t index = size_t(sy) * width + size_t(sx); index < end; ++index) {
        const int x = entries[2 * index], y = entries[2 * index + 1];
        // The first entry is taken whatever the sign of its x. After it, an x of zero or below
        // belongs to the next list or to padding and ends this one.
        if (!list.empty() && x <= 0)
            break;
        // With a constraint width of 4, entry (-3, 2) gives k = 2 + 1 * 4 = 6 and is returned as
        // 7; (-3, -2) gives -7. Adding one keeps constraint 0 able to carry a sign.
        const int32_t k = (std::abs(x) - 1) + (std::abs(y) - 1) * layout.constraints.width;
        list.push_back(y > 0 ? k + 1 : -(k + 1));
    }
    return list;
}

TEST_F(ClothPackingTest, EveryVertexDecodesBackToItsSignedConstraints)
{
    const auto mesh = buildMesh(grid(4));
    ClothPairs pairs;
    std::deque<float> lengths;
    buildClothConstraints(*mesh, pairs, lengths);
    // A vertex without constraints at the end: no list, start (-1, -1).
    const size_t vertices = mesh->verts.size() + 1;
    const ClothLayout layout(pairs.size(), clayTextureSize(vertices));
    // With a single row the y part of each entry would always be 1 and its factor would go
    // untested.
    ASSERT_GT(pairs.size(), size_t(layout.constraints.width)) << "the fixture spans several constraint rows";
    std::vector<int16_t> starts(layout.vertices.texels() * 2), entries(layout.entries.texels() * 2);
    packClothLists(pairs, layout, starts.data(), entries.data());

    std::vector<std::vector<int32_t>> expected(vertices);
    // Lists are filled in ascending constraint order, positive at a pair's first vertex and
    // negative at its second. The comparison is ordered, so packing must keep that order within a
    // vertex.
    for (size_t k = 0; k < pairs.size(); ++k) {
        expected[size_t(pairs[k].first)].push_back(int32_t(k + 1));
        expected[size_t(pairs[k].second)].push_back(-int32_t(k + 1));
    }
    for (size_t v = 0; v < vertices; ++v)
        EXPECT_EQ(decodedList(layout, starts, entries, v), expected[v]) << "vertex " << v;
    EXPECT_EQ(starts[2 * (vertices - 1)], -1);
    EXPECT_EQ(starts[2 * (vertices - 1) + 1], -1);
    // Padding needs the same negative x as a vertex without constraints, so that a gather there
    // finds no list.
    for (size_t t = vertices; t < layout.vertices.texels(); ++t)
        EXPECT_EQ(starts[2 * t], -1) << "padding texel " << t;
}

TEST_F(ClothPackingTest, ConstraintTexelsNameBothEndsVertexTexels)
{
    const ClothPairs pairs = {{0, 7}, {5, 2}};
    const ClothLayout layout(pairs.size(), clayTextureSize(8)); // vertex textures 2 wide
    std::vector<int16_t> ends(layout.constraints.texels() * 4);
    packClothConstraints(pairs, layout, ends.data());
    // A vertex's texel is (index % 2, index / 2): 0 is (0, 0), 7 is (1, 3), 5 is (1, 2) and 2 is
    // (0, 1). Each constraint stores its first end, then its second.
    EXPECT_EQ(std::vector<int16_t>(ends.begin(), ends.begin() + 8), (std::vector<int16_t>{0, 0, 1, 3, 1, 2, 0, 1}));
    for (size_t i = 8; i < ends.size(); ++i)
        EXPECT_EQ(ends[i], -1) << "padding";
}

TEST_F(ClothPackingTest, TablesBeyondThePadsOrSixteenBitSidesAreRefused)
{
    struct Case {
        size_t pairs;
        size_t vertices;
        bool fits;
    };
    // Each pair has two list entries of four bytes: 16 million pairs take 128,000,000 bytes
    // against a limit of 134,217,728, and 17 million take 136,000,000. Sides of at most 32767 hold
    // about 1.07 billion texels, fewer than 2 to the 31st. Only layouts are made here, no tables.
    const Case cases[] = {
        {1000, 500, true},
        {16'000'000, 1000, true},       // list entries just inside 128 MiB
        {17'000'000, 1000, false},      // list entries beyond it
        {1000, size_t(1) << 31, false}, // a vertex texture side beyond 32767
    };
    for (const Case& c : cases)
        EXPECT_EQ(clothTablesFit(ClothLayout(c.pairs, clayTextureSize(c.vertices))), c.fits)
            << c.pairs << " pairs, " << c.vertices << " vertices";
}

} // namespace
} // namespace tav::test
