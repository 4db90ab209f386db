/*
 * Drives the slice mesher on the CPU with fields whose surfaces are known. planSliceGrid lays
 * samples over a box, a fill callback writes the field for layer k, and meshFieldSlices builds the
 * surface between negative samples, which are inside, and the rest. The dense form has entire
 * layers filled; the sparse form takes SliceBlocks and asks for rectangles of each layer. Both
 * forms must give identical meshes, as must runs on one thread and on four. The callbacks and the
 * mesher have to agree on the sample positions and on the row-by-row layout of a layer.
 */
#include "OpenGL/Voxel/FieldSlices.h"

#include "Communicate.h"
#include "Math/Angles.h"
#include "Memory/WorkerThreads.h"
#include "OpenGL/Voxel/VoxelFixtures.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace tav::test {
namespace {

using Field = std::function<float(const vec3&)>;

// Fills each layer by sampling the field at the grid's sample positions.
FillFieldLayer sampler(const SliceGrid& grid, Field field)
{
    // The grid is held by reference and must outlive the returned function; the field is copied,
    // so a temporary can be passed.
    return [&grid, field](int k, FieldLayer& layer) {
        for (int y = 0; y < grid.height; ++y)
            for (int x = 0; x < grid.width; ++x) {
                // Samples sit half a voxel in from the cell's corner. With origin -1.15 and voxels
                // of 0.1, x = 0 samples at -1.10 and x = 22 at 1.10.
                const vec3 p = grid.origin + vec3(float(x) + 0.5f, float(y) + 0.5f, float(k) + 0.5f) * grid.voxelSize;
                // Rows follow each other without gaps: at width 23, sample (2, 1) is at 1 * 23 + 2
                // = 25.
                layer.distance[size_t(y) * size_t(grid.width) + size_t(x)] = field(p);
            }
    };
}

SliceGrid gridOver(double extent, double voxelSize)
{
    SliceGrid grid;
    // EXPECT and not ASSERT, since ASSERT can only be used in a function returning void. INT_MAX
    // keeps the target size from limiting the plan.
    EXPECT_TRUE(planSliceGrid(dvec3(-extent), dvec3(extent), voxelSize, false, INT_MAX, grid));
    return grid;
}

Field sphere(float radius)
{
    // The signed distance to a sphere about the origin: negative inside, zero on the surface,
    // growing by 1 per unit outwards.
    return [radius](const vec3& p) { return length(p) - radius; };
}

class FieldSlicesTest : public MeshTest {
protected:
    QSignalSpy log{&Communicate::instance(), &Communicate::LogInfo};
};

TEST_F(FieldSlicesTest, SphereFieldGivesAClosedTrueSphere)
{
    const SliceGrid grid = gridOver(1.0, 0.1);
    // The box is 2 / 0.1 = 20 voxels wide and the plan adds 3 samples. They run from -1.10 to
    // 1.10, one voxel past the box on each side, so a sphere that touches the box still has
    // outside samples around it and closes.
    EXPECT_EQ(grid.width, 23);
    EXPECT_EQ(grid.height, 23);
    EXPECT_EQ(grid.depth, 23);
    EXPECT_NEAR(grid.origin.x, -1.15f, 1e-6f);
    std::unique_ptr<Mesh> mesh(meshFieldSlices(grid, false, sampler(grid, sphere(1.0f))));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->getDataType(), 0);
    EXPECT_EQ(mesh->check(), "");
    EXPECT_EQ(borderHalfEdges(*mesh), 0);
    // Vertices less edges plus faces is 2 for a single closed surface without handles, so stray
    // pieces or tunnels would show here.
    EXPECT_EQ(eulerCharacteristic(*mesh), 2);
    for (const MeshVertex& v : mesh->verts)
        EXPECT_NEAR(length(v.pos), 1.0f, 0.002f);
    // The triangles are flat and cut slightly inside the curved surface, so volume and area are
    // allowed 1.5 percent.
    EXPECT_NEAR(enclosedVolume(*mesh), 4.0 / 3.0 * PI, 4.0 / 3.0 * PI * 0.015);
    EXPECT_NEAR(surfaceArea(*mesh), 4.0 * PI, 4.0 * PI * 0.015);
    EXPECT_EQ(log.count(), 0);
}

TEST_F(FieldSlicesTest, FieldNegativeAtTheBorderGivesAnOpenMeshAndOneWarning)
{
    // The outermost samples are at 1.1 on each axis, so near the middle of each side of the grid
    // they lie inside a sphere of radius 1.3, and the surface runs out of the grid there.
    const SliceGrid grid = gridOver(1.0, 0.1);
    std::unique_ptr<Mesh> mesh(meshFieldSlices(grid, false, sampler(grid, sphere(1.3f))));
    ASSERT_TRUE(mesh);
    EXPECT_GT(borderHalfEdges(*mesh), 0);
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.at(0).at(0).toString(), "Mesh with holes!");
}

TEST_F(FieldSlicesTest, SampleOfExactlyZeroIsOutside)
{
    // 0.4 / 0.1 = 4 voxels and 3 more give 7 samples per axis, from -0.3 to 0.3, with one exactly
    // in the middle. Its neighbours are 0.1 away, beyond the limit of 0.06, so they are 0. Were 0
    // taken as inside, no sign would change and there would be no surface at all.
    const SliceGrid grid = gridOver(0.2, 0.1);
    // Below 0 at the one sample nearest the centre, exactly 0 everywhere else.
    const Field field = [&grid](const vec3& p) { return length(p) < grid.voxelSize * 0.6f ? -1.0f : 0.0f; };
    std::unique_ptr<Mesh> mesh(meshFieldSlices(grid, false, sampler(grid, field)));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->faces.size(), 8u) << "one inside sample: an octahedron";
    EXPECT_EQ(borderHalfEdges(*mesh), 0);
}

TEST_F(FieldSlicesTest, MaterialsAreInterpolatedIntoTheCorners)
{
    SliceGrid grid;
    ASSERT_TRUE(planSliceGrid(dvec3(-1.0), dvec3(1.0), 0.1, true, INT_MAX, grid));
    // Red grows linearly along x, so an interpolated corner carries the red of its vertex's x.
    const auto red = [](float x) { return 4000.0f + 3000.0f * x; };
    // The distances come from the plain sampler and the materials are added at the same index, so
    // all arrays of the layer describe the same sample.
    const auto fill = [&grid, red, base = sampler(grid, sphere(0.8f))](int k, FieldLayer& layer) {
        base(k, layer);
        for (int y = 0; y < grid.height; ++y)
            for (int x = 0; x < grid.width; ++x) {
                const size_t i = size_t(y) * size_t(grid.width) + size_t(x);
                const float px = grid.origin.x + (float(x) + 0.5f) * grid.voxelSize;
                layer.colour[i] = vec4(red(px), 4000.0f, 4000.0f, 8191.0f);
                layer.light[i] = vec4(0.0f, 0.0f, 0.0f, 0.0f);
                layer.roughMetal[i] = vec2(2048.0f, 2048.0f);
            }
    };
    std::unique_ptr<Mesh> mesh(meshFieldSlices(grid, true, fill));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->getDataType(), 1);
    EXPECT_EQ(borderHalfEdges(*mesh), 0);
    ASSERT_EQ(mesh->edgeAttributes.size(), mesh->edges.size());
    for (size_t k = 0; k < mesh->edges.size(); ++k) {
        // Attributes run parallel to the half-edges, and entry k belongs to the corner at v1, not
        // v0.
        const float x = mesh->verts[size_t(mesh->edges[k].v1)].pos.x;
        // Red is held in the bits from 19 up. A vertex at x = 0.5 should carry 4000 + 3000 * 0.5 =
        // 5500; the slack of 2 covers rounding.
        EXPECT_NEAR(float(mesh->edgeAttributes[k][0] >> 19), red(x), 2.0f) << "corner " << k;
    }
}

// Two spheres off the grid's centre, on a grid whose cells do not fill whole blocks: the sparse
// meshing fills only the rectangles it asks for (every other sample is poisoned as inside) and
// gives the dense mesh, vertex for vertex.
TEST_F(FieldSlicesTest, SparseBlocksGiveTheDenseMeshFromFewerSamples)
{
    const SliceGrid grid = gridOver(1.0, 0.03);
    // There is one cell fewer than samples along an axis. A remainder makes the last block a
    // partial one, which is the case to be covered.
    ASSERT_NE((grid.width - 1) % SliceBlocks::COARSE_SIZE, 0);
    // The smaller of two distances changes by no more than the distance moved, so the value at a
    // block's centre limits what the field can be anywhere in that block.
    const Field field = [](const vec3& p) {
        return std::min(length(p - vec3(0.3f, 0.1f, 0.0f)) - 0.6f, length(p + vec3(0.4f, 0.2f, 0.3f)) - 0.4f);
    };
    // The field at the blocks' centres, as the GPU pass draws it.
    const auto classify = [&](SliceBlocks& blocks) {
        // This grid has one sample per block. The values are pushed with x running fastest, then
        // y, then z.
        const SliceGrid centres = blockCentreGrid(grid, blocks.size);
        std::vector<float> distances;
        for (int k = 0; k < centres.depth; ++k)
            for (int y = 0; y < centres.height; ++y)
                for (int x = 0; x < centres.width; ++x)
                    distances.push_back(field(
                        centres.origin + vec3(float(x) + 0.5f, float(y) + 0.5f, float(k) + 0.5f) * centres.voxelSize));
        classifySliceBlocks(grid, distances.data(), 1.0f, blocks);
    };
    // Coarse blocks all start active and are classified first; refining then carries that result
    // over to smaller blocks, which are classified again. The fine step depends on the coarse one
    // being done.
    SliceBlocks coarse = SliceBlocks::all(grid, SliceBlocks::COARSE_SIZE);
    classify(coarse);
    SliceBlocks blocks = refineSliceBlocks(grid, coarse, SliceBlocks::FINE_SIZE);
    classify(blocks);
    const size_t active = size_t(std::count(blocks.active.begin(), blocks.active.end(), 1));
    EXPECT_GT(active, 0u);
    // Without this bound, a classifier that kept every block active would also pass the comparison
    // with the dense mesh.
    EXPECT_LT(active, blocks.active.size() / 4);

    const FillFieldLayer dense = sampler(grid, field);
    size_t filled = 0;
    const FillFieldRects sparse = [&](int k, FieldLayer& layer, const std::vector<SliceRect>& rects) {
        std::fill(layer.distance, layer.distance + size_t(grid.width) * size_t(grid.height), -1.0f);
        // Rectangles are half-open: x0 and y0 are included, x1 and y1 are not.
        for (const SliceRect& r : rects)
            for (int y = r.y0; y < r.y1; ++y)
                for (int x = r.x0; x < r.x1; ++x) {
                    const vec3 p =
                        grid.origin + vec3(float(x) + 0.5f, float(y) + 0.5f, float(k) + 0.5f) * grid.voxelSize;
                    layer.distance[size_t(y) * size_t(grid.width) + size_t(x)] = field(p);
                    ++filled;
                }
    };
    std::unique_ptr<Mesh> expected(meshFieldSlices(grid, false, dense));
    std::unique_ptr<Mesh> mesh(meshFieldSlices(grid, false, blocks, sparse));
    ASSERT_TRUE(expected && mesh);
    EXPECT_LT(filled, size_t(grid.width) * size_t(grid.height) * size_t(grid.depth) / 3);
    EXPECT_EQ(borderHalfEdges(*mesh), 0);
    ASSERT_EQ(mesh->verts.size(), expected->verts.size());
    ASSERT_EQ(mesh->edges.size(), expected->edges.size());
    // Compared without tolerance: both callbacks evaluate the same expression at the same
    // positions, so even the last bit and the order of the vertices must agree.
    for (size_t v = 0; v < mesh->verts.size(); ++v)
        ASSERT_TRUE(mesh->verts[v].pos == expected->verts[v].pos) << "vertex " << v;
    for (size_t e = 0; e < mesh->edges.size(); ++e)
        ASSERT_TRUE(mesh->edges[e].v0 == expected->edges[e].v0 && mesh->edges[e].v1 == expected->edges[e].v1)
            << "half-edge " << e;
    EXPECT_EQ(log.count(), 0);
}

// The slabs of one run marched by one thread, and in many pieces: the same vertices, half-edges and
// corner materials. Blocks on and off in a pattern the field does not follow leave slabs whose
// lower layer the slab below never marched, and pieces that start on them.
TEST_F(FieldSlicesTest, ThreadCountChangesNoVertexNorHalfEdge)
{
    // The thread count is shared by the whole process. A destructor resets it even when a failed
    // ASSERT leaves the test early.
    struct ThreadCountRestorer {
        ~ThreadCountRestorer() { WorkerThreads::instance().setThreadCount(0); }
    } restorer;
    const SliceGrid grid = gridOver(1.0, 0.04);
    ASSERT_LE(grid.depth, 64) << "one run of slabs: one thread marches them as a single marcher";
    // The ripple adds at most 0.05 to the radius of 0.7 and the centre is about 0.11 off, so the
    // surface stays within 0.87 of the origin and closes inside the grid.
    const Field field = [](const vec3& p) {
        return length(p - vec3(0.1f, 0.05f, 0.0f)) - 0.7f + 0.05f * std::sin(9.0f * p.x) * std::cos(7.0f * p.y);
    };
    for (const bool patterned : {false, true})
        for (const bool materials : {false, true}) {
            SCOPED_TRACE(testing::Message() << "patterned " << patterned << ", materials " << materials);
            SliceBlocks blocks = SliceBlocks::all(grid, SliceBlocks::FINE_SIZE);
            // Two blocks in three are on. x = 0, z = 0 gives 0 and is off; x = 1, z = 0 gives 7 %
            // 3 = 1 and is on; x = 1, z = 1 gives 12 % 3 = 0 and is off. The y term is a multiple
            // of 3, so y never changes the result.
            if (patterned)
                for (int z = 0; z < blocks.nz; ++z)
                    for (int y = 0; y < blocks.ny; ++y)
                        for (int x = 0; x < blocks.nx; ++x)
                            blocks.active[(size_t(z) * size_t(blocks.ny) + size_t(y)) * size_t(blocks.nx) + size_t(x)] =
                                (x * 7 + y * 3 + z * 5) % 3 != 0;
            // The values depend on the position alone, so both runs read the same samples whatever
            // the order or thread in which layers are filled.
            const FillFieldRects fill = [&](int k, FieldLayer& layer, const std::vector<SliceRect>& rects) {
                for (const SliceRect& r : rects)
                    for (int y = r.y0; y < r.y1; ++y)
                        for (int x = r.x0; x < r.x1; ++x) {
                            const vec3 p =
                                grid.origin + vec3(float(x) + 0.5f, float(y) + 0.5f, float(k) + 0.5f) * grid.voxelSize;
                            const size_t i = size_t(y) * size_t(grid.width) + size_t(x);
                            layer.distance[i] = field(p);
                            // With materials off only the distance is written, so nothing is asked
                            // of the layer's other arrays.
                            if (!materials)
                                continue;
                            // Channels vary along different axes, so a corner blended from the
                            // wrong pair of samples shows whichever way it is displaced.
                            layer.colour[i] = vec4(4000.0f + 3000.0f * p.x, 4000.0f + 2000.0f * p.z, 2000.0f, 8191.0f);
                            layer.light[i] = vec4(1000.0f + 500.0f * p.y, 0.0f, 0.0f, 0.0f);
                            layer.roughMetal[i] = vec2(2048.0f + 900.0f * p.z, 2048.0f);
                        }
            };
            WorkerThreads::instance().setThreadCount(1);
            std::unique_ptr<Mesh> serial(meshFieldSlices(grid, materials, blocks, fill));
            WorkerThreads::instance().setThreadCount(4);
            std::unique_ptr<Mesh> pieces(meshFieldSlices(grid, materials, blocks, fill));
            ASSERT_TRUE(serial && pieces);
            EXPECT_EQ(pieces->check(), "");
            // Blocks that are off cut holes into the surface, so only the full set of blocks can
            // be expected to close.
            if (!patterned)
                EXPECT_EQ(borderHalfEdges(*pieces), 0);
            ASSERT_EQ(pieces->verts.size(), serial->verts.size());
            ASSERT_EQ(pieces->edges.size(), serial->edges.size());
            ASSERT_EQ(pieces->edgeAttributes.size(), serial->edgeAttributes.size());
            for (size_t v = 0; v < pieces->verts.size(); ++v)
                ASSERT_TRUE(pieces->verts[v].pos == serial->verts[v].pos) << "vertex " << v;
            for (size_t e = 0; e < pieces->edges.size(); ++e) {
                // The links are compared as well as the end points, so the numbering must match
                // and not merely the shape.
                const MeshEdge &a = pieces->edges[e], &b = serial->edges[e];
                ASSERT_TRUE(a.v0 == b.v0 && a.v1 == b.v1 && a.h == b.h && a.f == b.f) << "half-edge " << e;
            }
            for (size_t e = 0; e < pieces->edgeAttributes.size(); ++e)
                ASSERT_TRUE(pieces->edgeAttributes[e] == serial->edgeAttributes[e]) << "corner " << e;
        }
}

TEST_F(FieldSlicesTest, UnusableGridsArePlannedAsRefused)
{
    SliceGrid grid;
    for (const double size : {0.0, -1.0, double(NAN), 1e-7})
        EXPECT_FALSE(planSliceGrid(dvec3(-1.0), dvec3(1.0), size, false, 16384, grid)) << size;
    // 2 / 0.0001 is 20000 voxels across, more than the limit of 16384.
    EXPECT_FALSE(planSliceGrid(dvec3(-1.0), dvec3(1.0), 0.0001, false, 16384, grid)) << "a target beyond the GPU's";
    // The same size is accepted below without materials, so the materials flag alone causes this
    // refusal.
    EXPECT_FALSE(planSliceGrid(dvec3(-1.0), dvec3(1.0), 0.0005, true, 16384, grid)) << "material layers beyond the pad";
    EXPECT_TRUE(planSliceGrid(dvec3(-1.0), dvec3(1.0), 0.0005, false, 16384, grid));
    // 2 / 0.0005 = 4000 voxels and the 3 added samples.
    EXPECT_EQ(grid.width, 4003);
}

} // namespace
} // namespace tav::test
