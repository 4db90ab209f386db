/*
 * Builds small polygon soups, each with one property a mesh test needs, and measures or compares
 * finished meshes. A soup is plain data: points, and polygons that index them, where the order of
 * the corners sets the winding and with it how neighbouring faces can be joined. Nothing is
 * checked here, so indices must match the order in which points are added, above all in the cones,
 * whose polygons name an apex that is added last. The measuring functions only read the mesh they
 * are given.
 */
#include "Scene/Elements/Mesh/MeshFixtures.h"

namespace tav::test {

PolygonSoup singleTriangle() { return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}}; }

PolygonSoup cube()
{
    return {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
            {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}}};
}

PolygonSoup tetrahedron()
{
    return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}};
}

PolygonSoup tetrahedronWithLastFaceInverted()
{
    PolygonSoup soup = tetrahedron();
    // The last face was 1-2-3. Turned round it has the sides 1-3, 3-2 and 2-1, and 1-3, for
    // example, also occurs in the face 0-1-3.
    soup.polygons.back() = {1, 3, 2};
    return soup;
}

// Both triangles run along the shared edge from 1 to 2, whereas neighbours with matching winding
// run along it in opposite directions.
PolygonSoup sameWoundPair() { return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 2, 3}}}; }

PolygonSoup threeFacesOnEdge()
{
    // The first and third faces run 0 to 1 and the second runs 1 to 0, so one of the three is left
    // over when two are paired.
    return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}}, {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}};
}

namespace {

// A closed cone over a square ring: four sides meeting at `apex`, closed by the ring itself.
void addCone(PolygonSoup& soup, float z, int apex)
{
    // The ring's indices start where the soup ends now, so the cone can be added after any other
    // points. `apex` may name a point that does not exist yet.
    const int ring = int(soup.points.size());
    for (const auto& corner : {vec3(1, 0, z), vec3(0, 1, z), vec3(-1, 0, z), vec3(0, -1, z)})
        soup.points.push_back(corner);
    // The two cones mirror each other in z, which would reverse their winding. Choosing the corner
    // order by the sign of z keeps them wound alike.
    const bool up = z > 0;
    for (int i = 0; i < 4; ++i) {
        const int a = ring + i;
        // The remainder closes the ring: after corner 3 comes corner 0 again.
        const int b = ring + (i + 1) % 4;
        soup.polygons.push_back(up ? std::vector<int>{apex, a, b} : std::vector<int>{apex, b, a});
    }
    // The closing quad runs round the ring against the sides, so each ring edge is used once in
    // each direction and the cone is closed and consistently wound.
    soup.polygons.push_back(up ? std::vector<int>{ring + 3, ring + 2, ring + 1, ring}
                               : std::vector<int>{ring, ring + 1, ring + 2, ring + 3});
}

PolygonSoup conesAfter(int unusedVertices)
{
    PolygonSoup soup;
    soup.points.assign(size_t(unusedVertices), vec3(5, 5, 5));
    // Each cone adds four ring points, so the apex lands after the unused points and eight more.
    // With one unused vertex the rings are 1-4 and 5-8 and the apex is 9. It has to be pushed
    // after both cones for this to hold.
    const int apex = unusedVertices + 8;
    addCone(soup, 1, apex);
    addCone(soup, -1, apex);
    soup.points.push_back(vec3(0, 0, 0));
    return soup;
}

} // namespace

PolygonSoup twoConesAtApex() { return conesAfter(0); }

PolygonSoup unusedVertexThenTwoCones() { return conesAfter(1); }

PolygonSoup unusedVertex() { return {{{9, 9, 9}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}}}; }

PolygonSoup twoSeparateTriangles()
{
    return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}}, {{0, 1, 2}, {3, 4, 5}}};
}

// Ring of inner vertices 0-3 and outer vertices 4-7; the last quad joins inner to outer.
PolygonSoup moebiusBand()
{
    PolygonSoup soup;
    for (int i = 0; i < 4; ++i) {
        const float a = float(i) * 1.5707964f;
        soup.points.push_back(vec3(std::cos(a), std::sin(a), 0));
    }
    for (int i = 0; i < 4; ++i) {
        const float a = float(i) * 1.5707964f;
        soup.points.push_back(vec3(2 * std::cos(a), 2 * std::sin(a), 0.5f));
    }
    // The last quad runs 7 to 3 against the third quad's 3 to 7, but 4 to 0 in the same direction
    // as the first quad. Flipping it would mend one side and break the other, so no choice of
    // windings suits the whole band.
    soup.polygons = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 0, 7}};
    return soup;
}

PolygonSoup bowTie() { return {{{0, 0, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}}, {{0, 1, 2, 0, 3, 4}}}; }

PolygonSoup grid(int n)
{
    PolygonSoup soup;
    soup.points.reserve(size_t(n + 1) * size_t(n + 1));
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            soup.points.push_back(vec3(float(x), float(y), 0));
    soup.polygons.reserve(size_t(n) * size_t(n));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // A row holds n + 1 vertices, so the vertex above is n + 1 further on. For n = 2 the
            // quad at x = 1, y = 1 has corner 4 and becomes 4, 5, 8, 7.
            const int corner = y * (n + 1) + x;
            soup.polygons.push_back({corner, corner + 1, corner + n + 2, corner + n + 1});
        }
    }
    return soup;
}

int borderHalfEdges(const Mesh& mesh)
{
    int count = 0;
    for (const MeshEdge& edge : mesh.edges)
        count += edge.border() ? 1 : 0;
    return count;
}

// Splits each face into a fan of triangles from its first corner and adds up the signed volumes of
// the tetrahedra they form with the origin. On a closed mesh the parts outside cancel, wherever
// the origin lies. For the unit cube the three faces through the origin add 0 and the others 2
// each, and 6 / 6 = 1.
double enclosedVolume(const Mesh& mesh)
{
    double sum = 0.0;
    for (const MeshFace& face : mesh.faces) {
        const std::vector<int> c = mesh.faceVertices(face);
        const dvec3 p0(mesh.verts[size_t(c[0])].pos);
        for (size_t i = 2; i < c.size(); ++i)
            sum += dot(p0, cross(dvec3(mesh.verts[size_t(c[i - 1])].pos), dvec3(mesh.verts[size_t(c[i])].pos)));
    }
    return sum / 6.0;
}

int sharpHalfEdges(const Mesh& mesh)
{
    int count = 0;
    for (const MeshEdge& e : mesh.edges)
        count += e.sharp() ? 1 : 0;
    return count;
}

// An `ASSERT` that fails leaves only this function, and the calling test goes on. The sizes are
// compared first because the loops index both meshes by the counts of `a`.
void expectSameRecords(const Mesh& a, const Mesh& b)
{
    ASSERT_EQ(a.verts.size(), b.verts.size());
    ASSERT_EQ(a.edges.size(), b.edges.size());
    ASSERT_EQ(a.faces.size(), b.faces.size());
    for (size_t i = 0; i < a.verts.size(); ++i) {
        const MeshVertex &x = a.verts[i], &y = b.verts[i];
        // Stops at the first difference, so one shifted record is reported once and not for all
        // that follow. Positions are compared exactly, without a tolerance.
        ASSERT_TRUE(x.pos == y.pos && x.e == y.e && x.flags == y.flags && x.spare == y.spare) << "vertex " << i;
    }
    for (size_t i = 0; i < a.edges.size(); ++i) {
        const MeshEdge &x = a.edges[i], &y = b.edges[i];
        ASSERT_TRUE(x.v0 == y.v0 && x.v1 == y.v1 && x.e0 == y.e0 && x.e1 == y.e1 && x.h == y.h && x.normal == y.normal
                    && x.f == y.f && x.flags == y.flags && x.spare == y.spare)
            << "half-edge " << i;
    }
    for (size_t i = 0; i < a.faces.size(); ++i) {
        const MeshFace &x = a.faces[i], &y = b.faces[i];
        ASSERT_TRUE(x.e == y.e && x.p == y.p && x.c == y.c && x.normal == y.normal && x.flags == y.flags
                    && x.spare == y.spare)
            << "face " << i;
    }
    // From here on a mismatch does not stop the comparison, so a failing run lists every counter
    // that differs.
    EXPECT_EQ(a.vertexCount, b.vertexCount);
    EXPECT_EQ(a.edgeCount, b.edgeCount);
    EXPECT_EQ(a.faceCount, b.faceCount);
    EXPECT_EQ(a.triangleCount, b.triangleCount);
    EXPECT_EQ(a.componentCount, b.componentCount);
    EXPECT_EQ(a.patchCount, b.patchCount);
    EXPECT_EQ(a.needsCompaction, b.needsCompaction);
    EXPECT_EQ(a.normOffset, b.normOffset);
    EXPECT_EQ(a.normScale, b.normScale);
    EXPECT_TRUE(a.edgeAttributes == b.edgeAttributes);
    EXPECT_TRUE(a.edgeWords == b.edgeWords);
}

} // namespace tav::test
