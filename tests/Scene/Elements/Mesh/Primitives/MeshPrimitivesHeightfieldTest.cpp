// The solid of a depth image: the clean-up of the silhouette (read back from the image it writes
// into), the relief grid, the back depth and the closed solid.

#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"

#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/RecordFixtures.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tav::test {
namespace {

using MeshHeightfieldTest = MeshTest;

const float CLEARED = 1.0f;
const float SURFACE = 0.5f;

// A captured image drawn row by row: '#' a foreground pixel at SURFACE, '.' a cleared one.
struct Picture {
    std::vector<float> depth;
    int width = 0, height = 0;
};

Picture picture(const std::vector<std::string>& rows)
{
    Picture p;
    p.width = int(rows.front().size());
    p.height = int(rows.size());
    for (const std::string& row : rows)
        for (char c : row)
            p.depth.push_back(c == '#' ? SURFACE : CLEARED);
    return p;
}

// The image drawn again, foreground as '#'.
std::vector<std::string> drawn(const Picture& p)
{
    std::vector<std::string> rows;
    for (int y = 0; y < p.height; ++y) {
        std::string row;
        for (int x = 0; x < p.width; ++x)
            row += p.depth[size_t(x + p.width * y)] < CLEARED ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

std::unique_ptr<Mesh> solid(Picture& p, float depthScale = 1.0f, bool mask = false)
{
    return std::unique_ptr<Mesh>(makeHeightfieldMesh(p.depth.data(), p.width, p.height, depthScale, mask));
}

// A finished closed solid.
void expectClosed(const Mesh& mesh)
{
    EXPECT_EQ(mesh.check(), "");
    EXPECT_EQ(borderHalfEdges(mesh), 0);
    EXPECT_FALSE(mesh.isEmpty());
}

// A face's corners in loop order, starting from its lowest vertex: a polygon as it was added.
std::vector<int> loopFromLowest(const Mesh& mesh, const MeshFace& face)
{
    std::vector<int> corners = mesh.faceVertices(face);
    std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
    return corners;
}

size_t facesWithSides(const Mesh& mesh, int sides)
{
    size_t n = 0;
    for (const MeshFace& f : mesh.faces)
        n += mesh.faceSideCount(f) == sides ? 1 : 0;
    return n;
}

TEST_F(MeshHeightfieldTest, NoImageBuildsNothing)
{
    float depth[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    EXPECT_EQ(makeHeightfieldMesh(nullptr, 2, 2, 1, false), nullptr);
    EXPECT_EQ(makeHeightfieldMesh(depth, 0, 2, 1, false), nullptr);
    EXPECT_EQ(makeHeightfieldMesh(depth, 2, -1, 1, false), nullptr);
}

TEST_F(MeshHeightfieldTest, AnImageWithNothingDrawnGivesAnEmptyMesh)
{
    Picture p = picture({"...", "...", "..."});
    const auto mesh = solid(p);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->isEmpty());
    EXPECT_EQ(mesh->verts.size(), 0u);
}

// Without a cleared pixel and without the mask every pixel is relief: one front quad [0,1,3,2], its
// reversed copy at the back depth, four wall quads. lo 0.2 and far 0.8 put the back at 0.86.
TEST_F(MeshHeightfieldTest, TwoByTwoReliefIsAClosedBoxWithItsBackBehindTheFarthestPoint)
{
    for (float depthScale : {1.0f, 2.0f}) {
        SCOPED_TRACE(depthScale);
        LogLines log;
        Picture p{{0.2f, 0.8f, 0.5f, 0.5f}, 2, 2};
        const auto mesh = solid(p, depthScale);
        ASSERT_NE(mesh, nullptr);
        expectClosed(*mesh);
        EXPECT_TRUE(log.texts().empty());
        EXPECT_EQ(mesh->verts.size(), 8u);
        EXPECT_EQ(mesh->faces.size(), 6u);
        EXPECT_EQ(facesWithSides(*mesh, 4), 6u);
        EXPECT_EQ(loopFromLowest(*mesh, mesh->faces[0]), (std::vector<int>{0, 1, 3, 2}));
        const float front[4] = {0.2f, 0.8f, 0.5f, 0.5f};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(mesh->verts[i].pos.x, float(i % 2));
            EXPECT_EQ(mesh->verts[i].pos.y, float(i / 2));
            EXPECT_FLOAT_EQ(mesh->verts[i].pos.z, front[i] * depthScale);
            EXPECT_EQ(mesh->verts[i + 4].pos.x, float(i % 2));
            EXPECT_EQ(mesh->verts[i + 4].pos.y, float(i / 2));
            EXPECT_FLOAT_EQ(mesh->verts[i + 4].pos.z, 0.86f * depthScale);
        }
        // The back is the front turned round; only its rim is sharp.
        EXPECT_EQ(loopFromLowest(*mesh, mesh->faces[1]), (std::vector<int>{4, 6, 7, 5}));
        EXPECT_EQ(sharpHalfEdges(*mesh), 8);
        for (const MeshEdge& e : mesh->edges)
            EXPECT_EQ(e.sharp(), e.v0 >= 4 && e.v1 >= 4) << e.v0 << "->" << e.v1;
        // Normalised about the centre of its box.
        EXPECT_FLOAT_EQ(mesh->normOffset.z, (0.2f + 0.86f) / 2 * depthScale);
    }
}

// The background is read before the clean-up: with the mask on from the start a relief scanned in
// rising order still puts the back behind its farthest point.
TEST_F(MeshHeightfieldTest, BackLiesBehindTheFarthestForegroundAlsoWhenItRisesInScanOrder)
{
    Picture p{{0.2f, 0.5f, 0.8f, 0.8f, 0.8f, 0.8f, 1.0f, 1.0f, 1.0f}, 3, 3};
    const auto mesh = solid(p, 1.0f, true);
    ASSERT_NE(mesh, nullptr);
    expectClosed(*mesh);
    float back = 0.0f;
    for (const MeshVertex& v : mesh->verts)
        back = std::max(back, v.pos.z);
    EXPECT_FLOAT_EQ(back, 0.86f);
}

struct CleanupCase {
    const char* name;
    std::vector<std::string> image, cleaned;
};

const CleanupCase cleanupCases[] = {
    {"a lone speck goes", {".....", ".....", "..#..", ".....", "....."}, {".....", ".....", ".....", ".....", "....."}},
    // (3,3) has foreground above and below and none left and right (0xEE); taking it out leaves (3,2)
    // thin, which only a second pass finds; after that nothing thin is left.
    {"thin spots go until none is left",
     {"#####", "###.#", "#####", "##.#.", "#####"},
     {"###.#", "###.#", "###.#", "##...", "#####"}},
    {"a silhouette without thin spots stays", {"#####", "#####", "##..."}, {"#####", "#####", "##..."}},
};

TEST_F(MeshHeightfieldTest, CleanUpIsWrittenBackIntoTheImage)
{
    for (const CleanupCase& c : cleanupCases) {
        SCOPED_TRACE(c.name);
        Picture p = picture(c.image);
        const auto mesh = solid(p);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(drawn(p), c.cleaned);
        EXPECT_EQ(mesh->check(), "");
        EXPECT_EQ(borderHalfEdges(*mesh), 0);
    }
}

TEST_F(MeshHeightfieldTest, PinholeTakesTheMeanOfItsEightNeighbours)
{
    Picture p{{0.3f, 0.3f, 0.3f, 0.3f, 0.3f, //
               0.3f, 0.1f, 0.2f, 0.3f, 0.3f, //
               0.3f, 0.4f, 1.0f, 0.5f, 0.3f, //
               0.3f, 0.6f, 0.7f, 0.8f, 0.3f, //
               0.3f, 0.3f, 0.3f, 0.3f, 0.3f},
              5,
              5};
    const auto mesh = solid(p);
    ASSERT_NE(mesh, nullptr);
    const float mean = (0.1f + 0.2f + 0.3f + 0.4f + 0.5f + 0.6f + 0.7f + 0.8f) / 8;
    EXPECT_FLOAT_EQ(p.depth[12], mean);
    expectClosed(*mesh);
    EXPECT_EQ(mesh->verts.size(), 50u);
    EXPECT_FLOAT_EQ(mesh->verts[12].pos.z, mean);
}

// Cell (1,1) misses one corner: the triangle of the other three in cell order. Cells (2,1) and
// (3,1) miss two: nothing. Front and back each get five quads and that triangle.
TEST_F(MeshHeightfieldTest, CellsMissingOneCornerBecomeTrianglesAndMissingTwoNothing)
{
    Picture p = picture({"#####", "#####", "##..."});
    p.depth[0] = 0.3f; // some depth range, so that the back stands apart from the front
    const auto mesh = solid(p, 2.0f);
    ASSERT_NE(mesh, nullptr);
    expectClosed(*mesh);
    EXPECT_EQ(mesh->verts.size(), 24u);
    const float back = ((SURFACE - 0.3f) * 0.1f + SURFACE) * 2;
    size_t frontQuads = 0, frontTriangles = 0;
    for (const MeshFace& f : mesh->faces) {
        bool front = true;
        for (int v : mesh->faceVertices(f))
            front = front && mesh->verts[size_t(v)].pos.z < back;
        if (!front)
            continue;
        const int sides = mesh->faceSideCount(f);
        frontQuads += sides == 4 ? 1 : 0;
        frontTriangles += sides == 3 ? 1 : 0;
        if (sides == 3)
            EXPECT_EQ(loopFromLowest(*mesh, f), (std::vector<int>{6, 7, 11}));
    }
    EXPECT_EQ(frontQuads, 5u);
    EXPECT_EQ(frontTriangles, 1u);
    EXPECT_EQ(facesWithSides(*mesh, 3), 2u);
}

TEST_F(MeshHeightfieldTest, AnImageTooLargeForTheRecordsIsRefusedWithAWarning)
{
    LogLines log;
    Picture p{std::vector<float>(5120u * 2880u, SURFACE), 5120, 2880};
    EXPECT_EQ(solid(p), nullptr);
    EXPECT_EQ(log.count("The depth image is too large for a mesh."), 1);
}

} // namespace
} // namespace tav::test
