// SDF groups through the scene file: stored priorities and brackets come back as they were; files
// from before they were stored number each group in walk order, without brackets.

#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/File/SceneChunkTag.h"
#include "Scene/File/SceneFileFixtures.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/Tools/SDFTool/SDFTool.h"
#include "Support/ByteWriter.h"

#include <sstream>

namespace tav::test {
namespace {

class SDFSceneFileTest : public SceneFileTest {
protected:
    LoadedScene load(const Bytes& bytes)
    {
        writeFileBytes(path("scene.tvs"), bytes);
        return loadFile(path("scene.tvs"));
    }
};

SDFTool* sdfTool(uint8_t operation, int16_t priority, int16_t groupCount)
{
    SDFPrimitive primitive;
    primitive.operation = operation;
    primitive.priority = priority;
    primitive.groupCount = groupCount;
    return new SDFTool(primitive, mat34(), mat34(), Material());
}

std::vector<std::pair<int, int>> prioritiesBelow(const Tool* top)
{
    std::vector<std::pair<int, int>> values;
    std::vector<const Tool*> queue{top};
    for (size_t i = 0; i < queue.size(); ++i) {
        const auto* sdf = static_cast<const SDFTool*>(queue[i]);
        values.emplace_back(sdf->primitive.priority, sdf->primitive.groupCount);
        for (const Tool* child : queue[i]->children)
            queue.push_back(child);
    }
    return values;
}

// An SDF tool record as files of 20230602 to 20230710 store it: the base body without object
// shader, float speed and delay, then the primitive without priority, brackets, profile and curve.
Bytes sdfRecordBefore20230711(uint8_t fileOperation, const std::vector<int32_t>& children)
{
    ByteWriter body;
    body.matrix(mat34()).matrix(mat34()).vec(vec3()).vec(vec3());
    for (uint32_t word : Material::DEFAULT_WORDS)
        body.u32(word);
    body.u32(Material::DEFAULT_FLAGS).f32(1.0f).u16(Tool::FlagVisible | Tool::FlagSelected);
    body.i32(int32_t(children.size()));
    for (int32_t child : children)
        body.i32(child);
    body.i32(-1).i32(-1).f32(1.0f).f32(1.0f).f32(0.0f).f64(0.02);
    SDFPrimitive primitive;
    primitive.dims = vec3(1, 1, 1);
    primitive.operation = 0;
    std::ostringstream stored;
    primitive.write(stored);
    Bytes primitiveBytes = stored.str().substr(0, 91);
    primitiveBytes[29] = char(fileOperation);
    return chunk(0xABCDEF20u, body.raw(primitiveBytes).bytes());
}

TEST_F(SDFSceneFileTest, StoredPrioritiesAndBracketsComeBackAsTheyWere)
{
    {
        auto scene = newScene();
        SDFTool* R = sdfTool(0, 0, 0);
        scene->root->addChild(R);
        R->addChild(sdfTool(1, 5, 1));
        R->addChild(sdfTool(4, 5, 0));
        R->addChild(sdfTool(1, 2, -1));
        writeFileBytes(path("current.tvs"), saveBytes(*scene));
    }
    LoadedScene loaded = loadFile(path("current.tvs"));
    ASSERT_EQ(loaded.result, LoadResult::Loaded);
    ASSERT_EQ(loaded.scene->root->children.size(), 1u);
    const Tool* top = loaded.scene->root->children[0];
    EXPECT_EQ(prioritiesBelow(top), (std::vector<std::pair<int, int>>{{0, 0}, {5, 1}, {5, 0}, {2, -1}}));
    EXPECT_EQ(top->element(), SimpleCube::instance().mesh.object);
}

TEST_F(SDFSceneFileTest, OlderGroupsAreNumberedInWalkOrderWithoutBrackets)
{
    // R with A (Add) and B (Sub); C (Add) under A; D under C without operation heads its own group.
    const Bytes records = sdfRecordBefore20230711(0, {1, 2}) + sdfRecordBefore20230711(1, {3}) +
                          sdfRecordBefore20230711(2, {}) + sdfRecordBefore20230711(1, {4}) +
                          sdfRecordBefore20230711(0, {});
    LoadedScene loaded = load(header(20230701) + chunk(SCENE_GROUP_TAG, records) + chunk(ELEMENTS_TAG, ""));
    ASSERT_EQ(loaded.result, LoadResult::Loaded);
    ASSERT_EQ(loaded.scene->root->children.size(), 1u);
    const Tool* R = loaded.scene->root->children[0];
    ASSERT_EQ(R->children.size(), 2u);
    EXPECT_EQ(static_cast<const SDFTool*>(R->children[1])->primitive.operation, 4);
    EXPECT_EQ(prioritiesBelow(R), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 0}}));
    EXPECT_EQ(R->element(), SimpleCube::instance().mesh.object);
}

} // namespace
} // namespace tav::test
