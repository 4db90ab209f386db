// A damaged surface in scattered order, as a scanner leaves one, builds to the very records it built
// when the digests below were taken: the passes that make repair fast on such input (the order of
// twins, flips and splits they reach) must leave what it builds unchanged.

#include "Scene/Elements/Mesh/MeshFixtures.h"

#include <cstring>
#include <random>

namespace tav::test {
namespace {

using MeshScatteredBuildTest = MeshTest;

// A grid's triangles with the damage of a merged scan (faces turned over, repeated, repeated the
// other way round, fins on edges, a hole, a polygon with a repeated corner, one naming no vertex),
// two cones touching at their apex, and when asked a Moebius band; then numbered and ordered at
// random. Without `unusedVertices` the vertices no face uses (the hole's inside, one more) are left
// out, so that repair drops no vertex. The shuffle is written out so that every standard library gives the same.
PolygonSoup scatteredDamagedScan(bool unusedVertices, bool moebius)
{
    constexpr int n = 48;
    PolygonSoup soup = grid(n);
    std::vector<std::vector<int>> polygons;
    for (size_t q = 0; q < soup.polygons.size(); ++q) {
        const std::vector<int>& quad = soup.polygons[q];
        const int x = int(q) % n, y = int(q) / n;
        if (x >= 20 && x < 24 && y >= 30 && y < 33)
            continue;
        std::vector<int> first{quad[0], quad[1], quad[2]};
        if (q % 37 == 0)
            std::swap(first[1], first[2]);
        polygons.push_back(first);
        polygons.push_back({quad[0], quad[2], quad[3]});
        if (q % 151 == 0)
            polygons.push_back(first);
        if (q % 163 == 0)
            polygons.push_back({quad[0], quad[3], quad[2]});
        if (q % 173 == 0) {
            soup.points.push_back(soup.points[size_t(quad[0])] + vec3(0, 0, 1));
            polygons.push_back({quad[1], quad[0], int(soup.points.size()) - 1});
        }
    }
    polygons.push_back({5, 5, 6});
    polygons.push_back({5, 6, 1 << 20});
    if (unusedVertices)
        soup.points.push_back(vec3(-9, -9, -9));
    std::vector<PolygonSoup> extras{twoConesAtApex()};
    if (moebius)
        extras.push_back(moebiusBand());
    for (const PolygonSoup& extra : extras) {
        const int offset = int(soup.points.size());
        soup.points.insert(soup.points.end(), extra.points.begin(), extra.points.end());
        for (std::vector<int> polygon : extra.polygons) {
            for (int& corner : polygon)
                corner += offset;
            polygons.push_back(polygon);
        }
    }

    if (!unusedVertices) {
        std::vector<int> kept(soup.points.size(), -1);
        std::vector<vec3> points;
        for (std::vector<int>& polygon : polygons)
            for (int& corner : polygon) {
                if (corner < 0 || size_t(corner) >= kept.size())
                    continue;
                if (kept[size_t(corner)] < 0) {
                    kept[size_t(corner)] = int(points.size());
                    points.push_back(soup.points[size_t(corner)]);
                }
                corner = kept[size_t(corner)];
            }
        soup.points = points;
    }

    std::mt19937 random(77);
    const auto shuffle = [&random](auto& items) {
        for (size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[size_t(random() % i)]);
    };
    std::vector<int> newIndex(soup.points.size());
    for (size_t v = 0; v < newIndex.size(); ++v)
        newIndex[v] = int(v);
    shuffle(newIndex);
    shuffle(polygons);
    PolygonSoup scattered;
    scattered.points.resize(soup.points.size());
    for (size_t v = 0; v < soup.points.size(); ++v)
        scattered.points[size_t(newIndex[v])] = soup.points[v];
    for (const std::vector<int>& polygon : polygons) {
        const size_t first = size_t(random() % polygon.size());
        std::vector<int> corners;
        for (size_t c = 0; c < polygon.size(); ++c) {
            const int v = polygon[(first + c) % polygon.size()];
            corners.push_back(v >= 0 && size_t(v) < newIndex.size() ? newIndex[size_t(v)] : v);
        }
        scattered.polygons.push_back(corners);
    }
    return scattered;
}

// FNV-1a over every field of the records but the normals (float arithmetic, not connectivity),
// and over the counters.
class Digest {
public:
    template <class Value>
    void add(const Value& value)
    {
        unsigned char bytes[sizeof(Value)];
        std::memcpy(bytes, &value, sizeof(Value));
        for (unsigned char byte : bytes)
            hash = (hash ^ byte) * 1099511628211ull;
    }
    uint64_t value() const { return hash; }

private:
    uint64_t hash = 14695981039346656037ull;
};

uint64_t recordDigest(const Mesh& mesh)
{
    Digest digest;
    for (const MeshVertex& v : mesh.verts) {
        digest.add(v.pos);
        for (int field : {int(v.e), int(v.flags), int(v.spare)})
            digest.add(field);
    }
    for (const MeshEdge& e : mesh.edges)
        for (int field : {e.v0, e.v1, e.e0, e.e1, int(e.h), int(e.f), int(e.flags), int(e.spare)})
            digest.add(field);
    for (const MeshFace& f : mesh.faces)
        for (int field : {int(f.e), int(f.p), int(f.c), int(f.flags), int(f.spare)})
            digest.add(field);
    for (int counter :
         {mesh.vertexCount, mesh.edgeCount, mesh.faceCount, mesh.triangleCount, mesh.componentCount, mesh.patchCount})
        digest.add(counter);
    return digest.value();
}

TEST_F(MeshScatteredBuildTest, DamagedScanBuildsTheRecordsItAlwaysBuilt)
{
    const struct {
        const char* name;
        bool unusedVertices;
        bool moebius;
        size_t vertices;
        uint64_t digest;
    } cases[] = {
        {"every vertex used", false, false, 2621, 1889376804930085989ull},
        {"unused vertices", true, false, 2621, 487543481667531638ull},
        {"unused vertices and a Moebius band", true, true, 2631, 15827872613883106898ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = buildMesh(scatteredDamagedScan(c.unusedVertices, c.moebius));
        EXPECT_EQ(mesh->verts.size(), c.vertices);
        EXPECT_EQ(recordDigest(*mesh), c.digest);
    }
}

} // namespace
} // namespace tav::test
