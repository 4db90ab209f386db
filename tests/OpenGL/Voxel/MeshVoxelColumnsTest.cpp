/*
 * Meshes small voxel solids, sampled from analytic shapes or written crossing by crossing, and
 * judges the result by topology, volume, area and logged messages. Each test fills three column
 * sets and passes them through meshOf, or calls meshVoxelColumns directly where a refusal is
 * expected. The fixture's signal spy listens to the shared Communicate instance, so its count
 * shows whether meshing stayed silent.
 */
#include "OpenGL/Voxel/MeshVoxelColumns.h"

#include "Communicate.h"
#include "Math/Angles.h"
#include "OpenGL/Voxel/VoxelFixtures.h"
#include "OpenGL/Voxel/VoxelLimits.h"
#include "OpenGL/Voxel/VoxelZMap.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace tav::test {
namespace {

// Takes ownership of the mesh that meshVoxelColumns hands out through a raw pointer. A false
// return is recorded without stopping the test, so the result may then be null.
std::unique_ptr<Mesh> meshOf(VoxelSolid& solid)
{
    Mesh* out = nullptr;
    EXPECT_TRUE(meshVoxelColumns(solid.sets[0], solid.sets[1], solid.sets[2], out));
    return std::unique_ptr<Mesh>(out);
}

// A closed, valid surface of genus 0.
void expectClosedSphereLike(const Mesh& mesh)
{
    EXPECT_EQ(mesh.check(), "");
    EXPECT_EQ(borderHalfEdges(mesh), 0);
    EXPECT_EQ(eulerCharacteristic(mesh), 2);
}

// Measures the distance from the origin, so it only suits spheres centred there. Deviations
// inwards and outwards count alike, and the worst vertex decides.
double maxRadialError(const Mesh& mesh, double radius)
{
    double worst = 0;
    for (const MeshVertex& v : mesh.verts)
        worst = std::max(worst, std::fabs(length(dvec3(v.pos)) - radius));
    return worst;
}

// A column with an odd count beside a run: inside above its last crossing, which starts no run, so
// the cells of the neighbour's run see its upper part and the surface stays open above them.
std::unique_ptr<VoxelSolid> openColumnBesideARun()
{
    auto solid = std::make_unique<VoxelSolid>();
    // Lattice point 0 lies in the run from -0.5 to 0.5. From point 3 upwards three crossings lie
    // below, an odd number, so the column counts as inside with no exit. The neighbour's run
    // covers points 2 to 5 and so meets that open part.
    solid->sets[0].columns[VoxelColumns::columnKey(0, 0)] = {-0.5f, 0.5f, 2.5f};
    solid->sets[0].columns[VoxelColumns::columnKey(1, 0)] = {1.5f, 5.5f};
    return solid;
}

class MeshVoxelColumnsTest : public MeshTest {
protected:
    // Constructed anew with the fixture of each test, so counts start at zero. Argument 0 of a
    // recorded signal is the text and argument 1 the message level.
    QSignalSpy log{&Communicate::instance(), &Communicate::LogInfo};
};

TEST_F(MeshVoxelColumnsTest, BlockGivesAClosedBoxOfItsVolume)
{
    auto solid = analyticSolid(boxRays(dvec3(3, 4, 5)), 0.05, 5.0);
    auto mesh = meshOf(*solid);
    expectClosedSphereLike(*mesh);
    // Marching cubes bevels the box edges by half a voxel. With voxels of 0.05 that removes about
    // 0.5 * 0.025 * 0.025 over 48 units of edge length, roughly 0.015, well within the tolerance
    // of 0.3.
    EXPECT_NEAR(enclosedVolume(*mesh), 60.0, 60.0 * 0.005);
    EXPECT_EQ(log.count(), 0);
}

TEST_F(MeshVoxelColumnsTest, SphereFromAnalyticColumnsIsClosedAndTrue)
{
    auto solid = analyticSolid(sphereRays(1.0), 0.05, 1.0);
    auto mesh = meshOf(*solid);
    expectClosedSphereLike(*mesh);
    EXPECT_NEAR(enclosedVolume(*mesh), 4.0 / 3.0 * PI, 4.0 / 3.0 * PI * 0.005);
    EXPECT_NEAR(surfaceArea(*mesh), 4.0 * PI, 4.0 * PI * 0.01);
    EXPECT_LT(maxRadialError(*mesh, 1.0), 0.01);
    EXPECT_EQ(log.count(), 0);
}

TEST_F(MeshVoxelColumnsTest, MissingXCrossingBecomesASmoothedMidpoint)
{
    auto intact = analyticSolid(sphereRays(1.0), 0.1, 1.0);
    auto damaged = analyticSolid(sphereRays(1.0), 0.1, 1.0);
    // The x column through (y, z) = (0, 0) loses its crossings: its edges fall back to midpoints.
    ASSERT_EQ(damaged->sets[1].columns.erase(VoxelColumns::columnKey(0, 0)), 1u);
    auto reference = meshOf(*intact);
    auto mesh = meshOf(*damaged);
    expectClosedSphereLike(*mesh);
    // Which lattice points are inside follows from the z columns alone, so losing x crossings may
    // move vertices but must not add or remove vertices or faces.
    EXPECT_EQ(mesh->verts.size(), reference->verts.size());
    EXPECT_EQ(mesh->faces.size(), reference->faces.size());
    // A bare midpoint would lie up to half a voxel off the sphere; smoothed, it is pulled back.
    EXPECT_LT(maxRadialError(*mesh, 1.0), 0.02);
    EXPECT_EQ(log.count(), 0);
}

TEST_F(MeshVoxelColumnsTest, EmptySetsGiveAnEmptyMeshSilently)
{
    VoxelSolid solid;
    auto mesh = meshOf(solid);
    // Empty input is a success with a mesh that exists but holds nothing, unlike a refusal, which
    // leaves the pointer null.
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->isEmpty());
    EXPECT_EQ(log.count(), 0);
}

TEST_F(MeshVoxelColumnsTest, SingleInsidePointGivesAClosedOctahedron)
{
    VoxelSolid solid;
    // Only lattice point (0, 0, 0) is inside. Each of its six lattice edges is cut halfway, giving
    // 6 vertices, and each of the eight cells around it adds one triangle; with 12 edges, 6 - 12 +
    // 8 = 2.
    solid.sets[0].columns[VoxelColumns::columnKey(0, 0)] = {-0.5f, 0.5f};
    solid.sets[1].columns[VoxelColumns::columnKey(0, 0)] = {-0.5f, 0.5f};
    solid.sets[2].columns[VoxelColumns::columnKey(0, 0)] = {-0.5f, 0.5f};
    auto mesh = meshOf(solid);
    EXPECT_EQ(mesh->faces.size(), 8u);
    EXPECT_EQ(mesh->verts.size(), 6u);
    expectClosedSphereLike(*mesh);
    EXPECT_GT(enclosedVolume(*mesh), 0.0) << "faces wind outwards";
}

TEST_F(MeshVoxelColumnsTest, OpenColumnMeshesOnlyItsRunsAndReportsTheHoleOnce)
{
    auto solid = openColumnBesideARun();
    auto mesh = meshOf(*solid);
    EXPECT_GT(borderHalfEdges(*mesh), 0);
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.at(0).at(0).toString(), "Mesh with holes!");
    EXPECT_EQ(log.at(0).at(1).toInt(), int(Communicate::Warning));
}

TEST_F(MeshVoxelColumnsTest, QuietFlagTakesTheHoleWarning)
{
    auto solid = openColumnBesideARun();
    // Must be set before meshing, since the warning is raised during that call. The flag lives on
    // the shared instance, so a flag left standing would also affect later tests.
    Communicate::instance().setQuiet();
    auto mesh = meshOf(*solid);
    EXPECT_GT(borderHalfEdges(*mesh), 0);
    EXPECT_EQ(log.count(), 0);
    EXPECT_FALSE(Communicate::instance().takeQuiet()) << "the flag is used up";
}

TEST_F(MeshVoxelColumnsTest, CoordinatesBeyondTheKeyRangeAreRefused)
{
    // NaN needs its own case: it compares false with every bound, so a check of the form "depth >
    // limit" would let it through.
    for (const float depth : {2.0e6f, NAN}) {
        VoxelSolid solid;
        solid.sets[0].columns[VoxelColumns::columnKey(0, 0)] = {0.5f, depth};
        Mesh* out = nullptr;
        EXPECT_FALSE(meshVoxelColumns(solid.sets[0], solid.sets[1], solid.sets[2], out));
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(solid.sets[0].columns.size(), 1u) << "nothing is changed";
    }
    VoxelSolid farColumn;
    // Here the column's own coordinate is the problem, not a depth. VOXEL_KEY_MAX can still be
    // packed into a key, yet meshing refuses it, so the bound for meshing is tighter than the one
    // for keys.
    farColumn.sets[1].columns[VoxelColumns::columnKey(VOXEL_KEY_MAX, 0)] = {0.5f, 1.5f};
    Mesh* out = nullptr;
    EXPECT_FALSE(meshVoxelColumns(farColumn.sets[0], farColumn.sets[1], farColumn.sets[2], out));
    // One error for each refusal: two from the loop and one from the far column.
    ASSERT_EQ(log.count(), 3);
    EXPECT_EQ(log.at(0).at(0).toString(), VOXEL_SIZE_TOO_SMALL);
    EXPECT_EQ(log.at(0).at(1).toInt(), int(Communicate::Error));
}

} // namespace
} // namespace tav::test
