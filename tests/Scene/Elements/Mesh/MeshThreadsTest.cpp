// The passes that build, repair and rebuild large meshes on the worker threads: the same polygons
// give the same records, field for field, on one thread and on eight, clean or damaged.
//
// Each case is a test of its own, so that the shards of the test run share the large meshes out.

#include "Memory/WorkerThreads.h"
#include "Scene/Elements/ElementFactory.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/RecordFixtures.h"

#include <functional>
#include <string>

namespace tav::test {
namespace {

// Large enough that the passes are shared out and every pass splits into many pieces.
constexpr int GRID = 512;

// The grid's polygons, made once: every case starts from them.
const PolygonSoup& largeGrid()
{
    static const PolygonSoup soup = grid(GRID);
    return soup;
}

// Triangles of a grid; every polygon whose number `sharpEvery` divides gets a sharp first side.
std::unique_ptr<Mesh> triangleGrid(int sharpEvery)
{
    const PolygonSoup quads = largeGrid();
    auto mesh = std::make_unique<Mesh>(0);
    for (const vec3& point : quads.points)
        mesh->addVertex(point);
    int polygon = 0;
    for (const std::vector<int>& q : quads.polygons) {
        for (const std::vector<int>& triangle :
             {std::vector<int>{q[0], q[1], q[2]}, std::vector<int>{q[0], q[2], q[3]}}) {
            if (sharpEvery > 0 && polygon % sharpEvery == 0)
                mesh->addFaceWithSharpEdges(triangle, {true, false, false});
            else
                mesh->addFace(triangle);
            ++polygon;
        }
    }
    mesh->changed(1);
    return mesh;
}

// The grid's triangles with every kind of damage repair mends: unused vertices first, inverted
// triangles, third faces on some edges, sharp sides, and two cones touching at their apex.
std::unique_ptr<Mesh> damagedGrid()
{
    const PolygonSoup quads = largeGrid();
    auto mesh = std::make_unique<Mesh>(0);
    for (int i = 0; i < 5; ++i)
        mesh->addVertex(vec3(-1, -1, -1));
    const int first = int(mesh->verts.size());
    for (const vec3& point : quads.points)
        mesh->addVertex(point);
    int polygon = 0;
    for (const std::vector<int>& q : quads.polygons) {
        const int a = first + q[0], b = first + q[1], c = first + q[2], d = first + q[3];
        mesh->addFaceWithSharpEdges({a, b, c}, {polygon % 7 == 0, false, false});
        if (polygon % 13 == 0)
            mesh->addFace({a, d, c});
        else
            mesh->addFace({a, c, d});
        if (polygon % 101 == 0)
            mesh->addFace({a, b, mesh->addVertex(vec3(0, 0, 1))});
        ++polygon;
    }
    const PolygonSoup cones = twoConesAtApex();
    const int conesFirst = int(mesh->verts.size());
    for (const vec3& point : cones.points)
        mesh->addVertex(point);
    for (std::vector<int> cone : cones.polygons) {
        for (int& corner : cone)
            corner += conesFirst;
        mesh->addFace(cone);
    }
    mesh->changed(1);
    return mesh;
}

// The grid's quads as the scene reader leaves them: only v1, e0 and the flags stored.
std::unique_ptr<Mesh> rebuiltGrid()
{
    auto mesh = buildMesh(largeGrid());
    mesh->faces.clear();
    for (MeshEdge& edge : mesh->edges) {
        edge.f = -1;
        edge.v0 = edge.e1 = edge.h = -1;
    }
    mesh->rebuildFaces();
    return mesh;
}

// The grid's quads with a per-corner value of the data type (1: attributes, 2: words), saved.
std::string savedGrid(int dataType)
{
    auto mesh = buildMesh(largeGrid());
    mesh->setDataType(dataType);
    for (size_t i = 0; i < mesh->edges.size(); ++i) {
        const uint32_t value = uint32_t(i * 2654435761u);
        if (dataType == 1)
            mesh->edgeAttributes[i] = {value, value >> 3, value >> 7, 0xFFF80000u};
        else if (dataType == 2)
            mesh->edgeWords[i] = value;
    }
    return savedRecord(*mesh);
}

// savedGrid on one thread, made once per data type: the loading cases read the same bytes on one
// thread and on eight, and EightThreadsWriteTheBytesOfOne compares eight threads' bytes with them.
const std::string& savedGridOnce(int dataType)
{
    static std::string records[3];
    std::string& record = records[dataType];
    if (record.empty()) {
        WorkerThreads& pool = WorkerThreads::instance();
        const int threads = pool.threadCount();
        pool.setThreadCount(1);
        record = savedGrid(dataType);
        pool.setThreadCount(threads);
    }
    return record;
}

std::unique_ptr<Mesh> loaded(const std::string& record)
{
    const SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    RecordFile file(record);
    return std::unique_ptr<Mesh>(static_cast<Mesh*>(readElement(file.input())));
}

class MeshThreadsTest : public MeshTest {
protected:
    void TearDown() override
    {
        WorkerThreads::instance().setThreadCount(0);
        MeshTest::TearDown();
    }
};

struct BuildCase {
    const char* name; // the test's name
    std::function<std::unique_ptr<Mesh>()> build;
};

const BuildCase BUILD_CASES[] = {
    {"Quads", [] { return buildMesh(largeGrid(), 1); }},
    {"Triangles", [] { return triangleGrid(0); }},
    {"TrianglesWithSharpSides", [] { return triangleGrid(5); }},
    {"DamagedTriangles", damagedGrid},
    {"RebuiltFromStoredLinks", rebuiltGrid},
    {"LoadedWithAttributes", [] { return loaded(savedGridOnce(1)); }},
    {"LoadedWithWords", [] { return loaded(savedGridOnce(2)); }},
};

class MeshThreadsBuildTest : public MeshThreadsTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(MeshThreadsBuildTest, EightThreadsBuildTheRecordsOfOne)
{
    WorkerThreads::instance().setThreadCount(1);
    const auto sequential = GetParam().build();
    WorkerThreads::instance().setThreadCount(8);
    const auto parallel = GetParam().build();
    EXPECT_EQ(parallel->check(), "");
    expectSameRecords(*sequential, *parallel);
    const Mesh copy(*parallel);
    expectSameRecords(copy, *parallel);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeshThreadsBuildTest, ::testing::ValuesIn(BUILD_CASES),
                         [](const ::testing::TestParamInfo<BuildCase>& info) { return info.param.name; });

class MeshThreadsSaveTest : public MeshThreadsTest, public ::testing::WithParamInterface<int> {};

TEST_P(MeshThreadsSaveTest, EightThreadsWriteTheBytesOfOne)
{
    const int dataType = GetParam();
    const std::string& sequential = savedGridOnce(dataType);
    WorkerThreads::instance().setThreadCount(8);
    EXPECT_TRUE(savedGrid(dataType) == sequential);
    const auto mesh = loaded(sequential);
    ASSERT_TRUE(mesh);
    EXPECT_FALSE(mesh->invalid);
    EXPECT_TRUE(savedRecord(*mesh) == sequential) << "a loaded mesh saves the bytes it was read from";
}

INSTANTIATE_TEST_SUITE_P(DataTypes, MeshThreadsSaveTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace
} // namespace tav::test
