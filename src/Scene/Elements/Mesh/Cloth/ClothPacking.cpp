/*
 * Turns a mesh into a duplicate-free list of vertex pairs with rest lengths and lays that list out
 * as texels. The index k of a pair ties the tables together: its two ends, its rest length and its
 * list entries are all found from k. The layout depends on the number of pairs, so the constraints
 * come first, then the layout and its fit test, and the packers then fill buffers sized by it.
 */
#include "Scene/Elements/Mesh/Cloth/ClothPacking.h"

#include "Scene/Elements/Mesh/Cloth/ClothPairs.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace tav {

namespace {

constexpr size_t CLOTH_PAD0_BYTES = size_t(256) << 20;
constexpr size_t CLOTH_PAD1_BYTES = size_t(128) << 20;
// The vertex lists store column and row plus one, so 32767 is the longest side whose last
// coordinate still fits int16_t.
constexpr int CLOTH_MAX_SIDE = 32767;

// A texture of at least one record: an empty table still binds.
ClayTextureSize clothTableSize(size_t records) { return clayTextureSize(std::max<size_t>(records, 1)); }

bool clothSideFits(const ClayTextureSize& size)
{
    return size.width <= CLOTH_MAX_SIDE && size.height <= CLOTH_MAX_SIDE;
}

void clothTexel(size_t index, int width, int16_t* out)
{
    out[0] = int16_t(index % size_t(width));
    out[1] = int16_t(index / size_t(width));
}

} // namespace

void buildClothConstraints(const Mesh& mesh, ClothPairs& pairs, std::deque<float>& restLengths)
{
    pairs.clear();
    restLengths.clear();
    std::unordered_set<uint64_t> present;
    const size_t n = mesh.verts.size();
    auto add = [&](int a, int b) {
        if (a == b || a < 0 || b < 0 || size_t(a) >= n || size_t(b) >= n)
            return;
        // With the smaller index in the low half, (5, 2) and (2, 5) give the same key; negative
        // indices are already turned away above.
        const uint64_t key = uint64_t(std::min(a, b)) | uint64_t(std::max(a, b)) << 32;
        if (!present.insert(key).second)
            return;
        pairs.emplace_back(a, b);
        restLengths.push_back(
            std::max(CLOTH_MIN_REST_LENGTH, length(mesh.verts[size_t(a)].pos - mesh.verts[size_t(b)].pos)));
    };
    // Where two edge records name each other in h, the later one passes; a record with h below 0
    // passes as well.
    for (size_t i = 0; i < mesh.edges.size(); ++i) {
        const MeshEdge& e = mesh.edges[i];
        if (e.active() && e.h <= int(i))
            add(e.v0, e.v1);
    }
    // A triangle yields (0, 1) and (1, 2), edges already present that add drops; a quad yields (0,
    // 2) and (1, 3).
    for (const MeshFace& face : mesh.faces)
        if (face.active() && face.e >= 0)
            forEachOppositePair(mesh.faceVertices(face), add);
    for (const MeshVertex& vertex : mesh.verts)
        if (vertex.active() && vertex.e >= 0)
            forEachOppositePair(mesh.vertexNeighbours(vertex), add);
}

std::vector<std::vector<int32_t>> clothVertexConstraints(const ClothPairs& pairs, size_t vertices)
{
    std::vector<std::vector<int32_t>> lists(vertices);
    // Indices count from 1 because 0 has no sign: for the pairs (0, 1) and (1, 2), vertex 1 gets
    // -1 and 2.
    for (size_t k = 0; k < pairs.size(); ++k) {
        const auto& [a, b] = pairs[k];
        if (a >= 0 && size_t(a) < vertices)
            lists[size_t(a)].push_back(int32_t(k + 1));
        if (b >= 0 && size_t(b) < vertices)
            lists[size_t(b)].push_back(-int32_t(k + 1));
    }
    return lists;
}

ClothLayout::ClothLayout(size_t pairs, const ClayTextureSize& vertexTextures)
    : constraints(clothTableSize(pairs)), entries(clothTableSize(2 * pairs)), vertices(vertexTextures)
{
}

bool clothTablesFit(const ClothLayout& layout)
{
    // A list entry takes 4 bytes, so pad 1 holds 33,554,432 of them; at two per pair that allows
    // 16,777,216 pairs, half of what pad 0 allows for the ends.
    return clothSideFits(layout.constraints) && clothSideFits(layout.entries) && clothSideFits(layout.vertices)
        && layout.constraints.texels() <= CLOTH_PAD0_BYTES / (4 * sizeof(int16_t))
        && layout.constraints.texels() <= CLOTH_PAD0_BYTES / sizeof(float)
        && layout.vertices.texels() <= CLOTH_PAD0_BYTES / (2 * sizeof(int16_t))
        && layout.entries.texels() <= CLOTH_PAD1_BYTES / (2 * sizeof(int16_t));
}

void packClothConstraints(const ClothPairs& pairs, const ClothLayout& layout, int16_t* out)
{
    const int width = layout.vertices.width;
    std::fill(out, out + layout.constraints.texels() * 4, int16_t(-1));
    for (size_t k = 0; k < pairs.size(); ++k) {
        clothTexel(size_t(pairs[k].first), width, out + 4 * k);
        clothTexel(size_t(pairs[k].second), width, out + 4 * k + 2);
    }
}

void packClothLengths(const std::deque<float>& restLengths, const ClothLayout& layout, float* out)
{
    std::fill(out, out + layout.constraints.texels(), 0.0f);
    std::copy(restLengths.begin(), restLengths.begin() + std::min(restLengths.size(), layout.constraints.texels()),
              out);
}

void packClothLists(const ClothPairs& pairs, const ClothLayout& layout, int16_t* starts, int16_t* entries)
{
    std::fill(starts, starts + layout.vertices.texels() * 2, int16_t(-1));
    std::fill(entries, entries + layout.entries.texels() * 2, int16_t(-1));
    const int wc = layout.constraints.width;
    const std::vector<std::vector<int32_t>> lists = clothVertexConstraints(pairs, layout.vertices.texels());
    size_t entry = 0;
    for (size_t v = 0; v < lists.size(); ++v) {
        if (lists[v].empty())
            continue;
        clothTexel(entry, layout.entries.width, starts + 2 * v);
        for (size_t i = 0; i < lists[v].size(); ++i, ++entry) {
            const int32_t signedIndex = lists[v][i];
            const int32_t k = std::abs(signedIndex) - 1;
            // With wc = 100, k = 205 gives (6, 3); as the second end at the head of a list it is
            // stored as (-6, -3).
            const int16_t x = int16_t(k % wc + 1), y = int16_t(k / wc + 1);
            entries[2 * entry] = i == 0 ? int16_t(-x) : x;
            entries[2 * entry + 1] = signedIndex > 0 ? y : int16_t(-y);
        }
    }
}

} // namespace tav
