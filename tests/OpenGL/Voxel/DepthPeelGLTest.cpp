/*
 * Checks voxelising on unit cubes, whose crossings and volumes can be worked out by hand.
 * depthPeelColumns turns a mesh into three sets of columns, one per axis, and meshVoxelColumns
 * builds a mesh from those sets, while voxelizeMeshes and voxelBoolean go from mesh to mesh in one
 * call. Results are judged mostly by enclosed volume and by having no border half-edges. A spy on
 * the log signal lets a test demand silence, or an exact number of messages where input is
 * refused.
 */
#include "OpenGL/Voxel/DepthPeel.h"

#include "Communicate.h"
#include "OpenGL/Voxel/MeshVoxelColumns.h"
#include "OpenGL/Voxel/VoxelBoolean.h"
#include "OpenGL/Voxel/VoxelFixtures.h"
#include "OpenGL/Voxel/VoxelLimits.h"
#include "OpenGL/Voxel/VoxelizeMeshes.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Support/ElementDoubles.h"
#include "Support/GLTest.h"

#include <QSignalSpy>

#include <cmath>
#include <memory>

namespace tav::test {
namespace {

class DepthPeelTest : public ElementCountFixture<GLTest> {
protected:
    // Connected when the fixture is built, before the test body runs. It keeps adding up through a
    // test, so a loop that counts per pass has to clear it first.
    QSignalSpy log{&Communicate::instance(), &Communicate::LogInfo};
};

// The unit cube moved by t.
std::unique_ptr<Mesh> movedCube(const vec3& t)
{
    PolygonSoup soup = cube();
    for (vec3& p : soup.points)
        p += t;
    return buildMesh(soup);
}

// Two unit cubes overlapping by half along x, as two components of one mesh.
std::unique_ptr<Mesh> overlappingCubes()
{
    PolygonSoup soup = cube();
    const PolygonSoup second = cube();
    // Taken before the second cube's points are appended, so it is the shift that brings that
    // cube's indices to its own points.
    const int base = int(soup.points.size());
    for (const vec3& p : second.points)
        soup.points.push_back(p + vec3(0.5f, 0, 0));
    // Copied by value because the source is const and the indices are shifted in place. No points
    // are shared between the cubes, which keeps them two components.
    for (std::vector<int> polygon : second.polygons) {
        for (int& k : polygon)
            k += base;
        soup.polygons.push_back(polygon);
    }
    return buildMesh(soup);
}

std::unique_ptr<Mesh> owned(Mesh* mesh) { return std::unique_ptr<Mesh>(mesh); }

TEST_F(DepthPeelTest, UnitCubeGivesTwoCrossingsInEveryColumnOnEveryAxis)
{
    auto mesh = movedCube(vec3());
    VoxelSolid solid;
    ASSERT_TRUE(depthPeelColumns(solid, mesh.get(), mat34(), 0.1, -1));
    for (const VoxelColumns& set : solid.sets) {
        // A side of length 1 holds 10 voxels of 0.1, hence 10 x 10 columns.
        EXPECT_EQ(set.columns.size(), 100u) << "axis " << int(set.axis);
        for (const auto& [key, column] : set.columns) {
            ASSERT_EQ(column.size(), 2u) << "axis " << int(set.axis);
            // Crossings are in voxel units with sample centres on whole numbers: the faces at 0
            // and 1 give 0 / 0.1 - 0.5 = -0.5 and 1 / 0.1 - 0.5 = 9.5.
            EXPECT_NEAR(column[0], -0.5f, 1e-3f);
            EXPECT_NEAR(column[1], 9.5f, 1e-3f);
            EXPECT_GE(VoxelColumns::columnU(key), 0);
            EXPECT_LT(VoxelColumns::columnU(key), 10);
        }
    }
    Mesh* out = nullptr;
    ASSERT_TRUE(meshVoxelColumns(solid.sets[0], solid.sets[1], solid.sets[2], out));
    auto voxels = owned(out);
    EXPECT_EQ(voxels->check(), "");
    EXPECT_EQ(borderHalfEdges(*voxels), 0);
    EXPECT_NEAR(enclosedVolume(*voxels), 1.0, 0.02);
    EXPECT_EQ(log.count(), 0);
}

TEST_F(DepthPeelTest, NegativeCoordinatesLandOnTheSameLattice)
{
    // The cubes lie 3 apart on each axis, which is 30 voxels of 0.1, so keys and crossings must
    // differ by exactly that. Rounding towards zero instead of down would break this below 0.
    auto positive = movedCube(vec3(0.25f, 0.25f, 0.25f));
    auto negative = movedCube(vec3(-2.75f, -2.75f, -2.75f));
    VoxelSolid a, b;
    ASSERT_TRUE(depthPeelColumns(a, positive.get(), mat34(), 0.1, -1));
    ASSERT_TRUE(depthPeelColumns(b, negative.get(), mat34(), 0.1, -1));
    for (int axis = 0; axis < 3; ++axis) {
        // Equal counts, with each shifted key found, mean that neither solid has a column the
        // other lacks.
        ASSERT_EQ(a.sets[axis].columns.size(), b.sets[axis].columns.size());
        for (const auto& [key, column] : a.sets[axis].columns) {
            const uint64_t shifted =
                VoxelColumns::columnKey(VoxelColumns::columnU(key) - 30, VoxelColumns::columnV(key) - 30);
            ASSERT_EQ(b.sets[axis].columns.count(shifted), 1u) << "axis " << axis;
            const VoxelColumn& other = b.sets[axis].columns.at(shifted);
            ASSERT_EQ(other.size(), column.size());
            for (size_t k = 0; k < column.size(); ++k)
                EXPECT_NEAR(other[k], column[k] - 30.0f, 2e-3f);
        }
    }
}

TEST_F(DepthPeelTest, OverlappingComponentsVoxeliseAsTheirUnion)
{
    auto mesh = overlappingCubes();
    ASSERT_EQ(mesh->componentCount, 2);
    auto voxels = owned(voxelizeMeshes(mesh.get(), 0.05));
    ASSERT_TRUE(voxels);
    EXPECT_EQ(voxels->check(), "");
    EXPECT_EQ(borderHalfEdges(*voxels), 0);
    EXPECT_NEAR(enclosedVolume(*voxels), 1.5, 0.03);
    EXPECT_EQ(voxels->normScale, 1.0f);
    EXPECT_EQ(log.count(), 0);
}

TEST_F(DepthPeelTest, BooleansCombineTheSolids)
{
    // Both cubes have the same coordinates; only placementB sets them apart, so the placement has
    // to be applied for the volumes to come out.
    auto a = movedCube(vec3());
    auto b = movedCube(vec3());
    const mat34 halfAlongX = translationTransform(dvec3(0.5, 0, 0));
    struct Case {
        const char* what;
        int operation;
        mat34 placementB;
        double volume;
    };
    const Case cases[] = {
        {"union", VOXEL_UNION, halfAlongX, 1.5},
        {"intersection", VOXEL_INTERSECTION, halfAlongX, 0.5},
        {"subtraction", VOXEL_SUBTRACTION, halfAlongX, 0.5},
        {"subtraction of a solid apart", VOXEL_SUBTRACTION, translationTransform(dvec3(3, 0, 0)), 1.0},
        {"intersection of solids that only touch", VOXEL_INTERSECTION, translationTransform(dvec3(1, 0, 0)), 0.0},
        {"union of solids that only touch", VOXEL_UNION, translationTransform(dvec3(1, 0, 0)), 2.0},
        {"another code answers a alone", 3, halfAlongX, 1.0},
    };
    for (const Case& c : cases) {
        auto result = owned(voxelBoolean(a.get(), b.get(), mat34(), c.placementB, 0.1, c.operation, -1, -1));
        // The intersection of touching cubes must also come back as a mesh, with volume 0, and not
        // as null.
        ASSERT_TRUE(result) << c.what;
        EXPECT_EQ(borderHalfEdges(*result), 0) << c.what;
        EXPECT_NEAR(enclosedVolume(*result), c.volume, 0.03) << c.what;
    }
    EXPECT_EQ(log.count(), 0);
}

TEST_F(DepthPeelTest, UnusableVoxelSizesAreRefusedBeforeAnyGLWork)
{
    auto a = movedCube(vec3());
    auto b = movedCube(vec3(0.5f, 0, 0));
    const size_t vertices = a->verts.size();
    // NaN makes every ordered comparison false, so a plain "size <= 0" check would let it through;
    // 1e-7 is positive but still refused.
    for (const double size : {0.0, -1.0, double(NAN), 1e-7}) {
        log.clear();
        EXPECT_EQ(voxelizeMeshes(a.get(), size), nullptr) << size;
        auto copy = owned(voxelBoolean(a.get(), b.get(), mat34(), mat34(), size, VOXEL_UNION, -1, -1));
        ASSERT_TRUE(copy) << size;
        EXPECT_EQ(copy->verts.size(), vertices) << "a copy of a's mesh";
        VoxelSolid solid;
        EXPECT_FALSE(depthPeelColumns(solid, a.get(), mat34(), size, -1)) << size;
        EXPECT_TRUE(solid.sets[0].columns.empty());
        // Three calls are refused in each pass but only two messages are expected, so one of them
        // has to refuse silently.
        ASSERT_EQ(log.count(), 2) << size;
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(log.at(k).at(0).toString(), VOXEL_SIZE_TOO_SMALL);
            EXPECT_EQ(log.at(k).at(1).toInt(), int(Communicate::Error));
        }
    }
    EXPECT_EQ(a->verts.size(), vertices) << "the source is left as it was";
}

TEST_F(DepthPeelTest, ElementWithoutVerticesIsNotVoxelised)
{
    Mesh empty;
    // Nothing to voxelise gives null without a message, unlike an unusable size, which is logged
    // as an error.
    EXPECT_EQ(voxelizeMeshes(&empty, 0.1), nullptr);
    auto a = movedCube(vec3());
    auto onlyA = owned(voxelBoolean(a.get(), &empty, mat34(), mat34(), 0.1, VOXEL_UNION, -1, -1));
    EXPECT_NEAR(enclosedVolume(*onlyA), 1.0, 0.02);
    auto onlyB = owned(voxelBoolean(&empty, a.get(), mat34(), mat34(), 0.1, VOXEL_UNION, -1, -1));
    EXPECT_NEAR(enclosedVolume(*onlyB), 1.0, 0.02) << "an empty a unites with b in place";
    EXPECT_EQ(log.count(), 0);
}

} // namespace
} // namespace tav::test
