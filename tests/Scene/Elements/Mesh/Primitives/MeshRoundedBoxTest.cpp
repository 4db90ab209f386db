// The rounded-box template: its 21 pieces in the order the rounded-box program reads them, and the
// normals the program relies on.

#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"

#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Elements/Mesh/PackedNormal.h"

#include <cmath>
#include <memory>

namespace tav::test {
namespace {

class MeshRoundedBoxTest : public MeshTest {
protected:
    void SetUp() override
    {
        MeshTest::SetUp();
        box.reset(makeRoundedBoxMesh());
    }
    void TearDown() override
    {
        // Released before the base class tears down, so the template no longer exists when
        // MeshTest finishes.
        box.reset();
        MeshTest::TearDown();
    }

    // Goes from the vertex to its half-edge and that one's face. One face is enough because the
    // pieces share no vertices, so the faces around a vertex have the same component.
    int componentOf(const MeshVertex& v) const { return box->faces[size_t(box->edges[size_t(v.e)].f)].c; }

    // The mean of the component's vertex positions.
    vec3 centreOf(int component) const
    {
        // The component must own at least one vertex, since the sum is divided by the count.
        vec3 sum;
        int n = 0;
        for (const MeshVertex& v : box->verts)
            if (componentOf(v) == component) {
                sum += v.pos;
                ++n;
            }
        return sum * (1.0f / float(n));
    }

    // The normals stored at the vertex's corners (every half-edge ending there).
    std::vector<vec3> cornerNormals(const MeshVertex& v) const
    {
        // Vertices are matched by address, so v must refer to an element of box->verts; a copy
        // would give an empty list and the callers' loops would check nothing.
        std::vector<vec3> normals;
        for (const MeshEdge& e : box->edges)
            if (&box->verts[size_t(e.v1)] == &v)
                normals.push_back(unpackNormal(e.normal));
        return normals;
    }

    std::unique_ptr<Mesh> box;
};

// Components 1 to 8: the octant signs.
const vec3 CORNER_OCTANTS[8] = {{1, 1, 1},  {1, -1, 1},  {1, -1, -1},  {1, 1, -1},
                                {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}};

// Components 9 to 20: the axis the strip runs along and the signs of its other two coordinates.
struct StripPlace {
    int axis;
    // Signs of the two coordinates across the strip. The entry along the strip's own axis is 0 and
    // is not used.
    vec3 side;
};
const StripPlace STRIP_PLACES[12] = {
    {2, {1, 1, 0}},  {1, {1, 0, 1}},   {2, {1, -1, 0}}, {1, {1, 0, -1}}, {0, {0, 1, -1}},  {0, {0, 1, 1}},
    {0, {0, -1, 1}}, {0, {0, -1, -1}}, {2, {-1, 1, 0}}, {1, {-1, 0, 1}}, {2, {-1, -1, 0}}, {1, {-1, 0, -1}},
};

TEST_F(MeshRoundedBoxTest, PiecesComeInTheOrderOfSlabsCornersAndEdges)
{
    EXPECT_EQ(box->componentCount, 21);
    EXPECT_EQ(box->check(), "");
    // The position runs on from one call of expectFaces to the next, so the calls must follow the
    // order of the pieces: 6 slab faces, 8 * 64 corner faces, then 12 * 8 strip faces.
    size_t face = 0;
    const auto expectFaces = [&](size_t count, int component) {
        for (size_t end = face + count; face < end; ++face)
            EXPECT_EQ(box->faces[face].c, component);
    };
    expectFaces(6, 0);
    for (int corner = 1; corner <= 8; ++corner)
        expectFaces(64, corner);
    for (int strip = 9; strip <= 20; ++strip)
        expectFaces(8, strip);
    for (int corner = 0; corner < 8; ++corner) {
        SCOPED_TRACE(corner + 1);
        const vec3 c = centreOf(corner + 1);
        // Multiplying by the expected sign makes the product positive only in the right octant;
        // 0.3 also rules out a piece centred near an axis plane.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_GT(c[axis] * CORNER_OCTANTS[corner][axis], 0.3f);
    }
    for (int strip = 0; strip < 12; ++strip) {
        SCOPED_TRACE(strip + 9);
        const StripPlace& place = STRIP_PLACES[strip];
        const vec3 c = centreOf(strip + 9);
        for (int axis = 0; axis < 3; ++axis) {
            // The two ends of a strip lie symmetrically about the origin, so its mean is 0 along
            // its axis.
            if (axis == place.axis)
                EXPECT_NEAR(c[axis], 0.0f, 1e-6f);
            else
                EXPECT_GT(c[axis] * place.side[axis], 0.5f);
        }
    }
}

TEST_F(MeshRoundedBoxTest, CornerPointsLieOnTheUnitSphereWithTheirPositionAsNormal)
{
    box->updateNormals(); // the first update keeps what the builder stored
    int corners = 0;
    for (const MeshVertex& v : box->verts) {
        const int component = componentOf(v);
        if (component < 1 || component > 8)
            continue;
        ++corners;
        EXPECT_NEAR(length(v.pos), 1.0f, 1e-6f);
        // The normal is stored packed, so it matches the position only to within 0.01.
        for (const vec3& n : cornerNormals(v))
            EXPECT_NEAR(length(n - v.pos), 0.0f, 0.01f);
    }
    // A patch with 8 segments a side has 9 + 8 + ... + 1 = 45 points. The total also shows that
    // the loop did not skip the corners.
    EXPECT_EQ(corners, 8 * 45);
}

TEST_F(MeshRoundedBoxTest, StripNormalsArePerpendicularToTheirAxisAndSlabNormalsFlat)
{
    box->updateNormals();
    for (const MeshVertex& v : box->verts) {
        const int component = componentOf(v);
        if (component == 0) {
            // A slab vertex is shared by faces of different directions, so the normal at each
            // half-edge is compared with that of its own face.
            for (int k : box->vertexEdges(v)) {
                const vec3 face = vec3(box->faceNormal(box->faces[size_t(box->edges[size_t(k)].f)]));
                EXPECT_NEAR(length(unpackNormal(box->edges[size_t(k)].normal) - face), 0.0f, 0.01f);
            }
            continue;
        }
        if (component < 9)
            continue;
        const int axis = STRIP_PLACES[component - 9].axis;
        // Dropping the coordinate along the strip leaves the direction out from its axis, which
        // must already have length 1 and so serves as the expected normal.
        vec3 radial = v.pos;
        radial[axis] = 0;
        EXPECT_NEAR(length(radial), 1.0f, 1e-6f);
        for (const vec3& n : cornerNormals(v))
            EXPECT_NEAR(length(n - radial), 0.0f, 0.01f) << "component " << component;
    }
}

TEST_F(MeshRoundedBoxTest, CornerPatchCoversItsOctantFromAxisToAxis)
{
    // Component 1 is the octant where all three signs are positive, so the patch must reach the
    // three positive axes.
    std::vector<vec3> patch;
    for (const MeshVertex& v : box->verts)
        if (componentOf(v) == 1)
            patch.push_back(v.pos);
    for (const vec3& axis : {vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1)}) {
        bool found = false;
        for (const vec3& p : patch)
            found = found || length(p - axis) < 1e-6f;
        EXPECT_TRUE(found) << axis.x << " " << axis.y << " " << axis.z;
    }
    // The midpoint of the flat edge between two corners lands on the arc between them.
    bool midpoint = false;
    for (const vec3& p : patch)
        midpoint = midpoint || length(p - vec3(1, 1, 0) * float(M_SQRT1_2)) < 1e-6f;
    EXPECT_TRUE(midpoint);
    // The smallest coordinate decides: one below zero would put the point in a neighbouring
    // octant. The margin admits rounding on the borders.
    for (const vec3& p : patch)
        EXPECT_GT(std::min({p.x, p.y, p.z}), -1e-6f);
}

} // namespace
} // namespace tav::test
