// SDF groups through the scene file: stored priorities and brackets come back as they were; files
// from before they were stored number each group in walk order, without brackets. A stored value
// that is no finite number loads as its field's default, with a warning.

#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/File/SceneChunkTag.h"
#include "Scene/File/SceneFileFixtures.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/Tools/SDFTool/SDFMapTool.h"
#include "Scene/Tools/SDFTool/SDFTool.h"
#include "Support/ByteWriter.h"

#include <limits>
#include <sstream>

namespace tav::test {
namespace {

class SDFSceneFileTest : public SceneFileTest {
protected:
    // Goes through a real file on disk, so handmade bytes take the same way in as saved scenes.
    LoadedScene load(const Bytes& bytes)
    {
        writeFileBytes(path("scene.tvs"), bytes);
        return loadFile(path("scene.tvs"));
    }
};

// The operation is the number used in memory, which differs from the one in older files. Callers
// hand the new tool to a parent through addChild.
SDFTool* sdfTool(uint8_t operation, int16_t priority, int16_t groupCount)
{
    SDFPrimitive primitive;
    primitive.operation = operation;
    primitive.priority = priority;
    primitive.groupCount = groupCount;
    return new SDFTool(primitive, mat34(), mat34(), Material());
}

// Lists priority and bracket breadth first, the top tool before its children and those before the
// grandchildren. The cast is unchecked, so the tree may hold nothing but SDF tools.
std::vector<std::pair<int, int>> prioritiesBelow(const Tool* top)
{
    std::vector<std::pair<int, int>> values;
    std::vector<const Tool*> queue{top};
    // The vector grows while it is walked, which would invalidate iterators; an index stays valid,
    // and size() is read again on each pass.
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
    // The child count and then the children as positions of their records within the scene group
    // chunk, the first record being 0.
    body.i32(int32_t(children.size()));
    for (int32_t child : children)
        body.i32(child);
    body.i32(-1).i32(-1).f32(1.0f).f32(1.0f).f32(0.0f).f64(0.02);
    SDFPrimitive primitive;
    primitive.dims = vec3(1, 1, 1);
    primitive.operation = 0;
    std::ostringstream stored;
    primitive.write(stored);
    // The present writer's output is cut after 91 bytes, which drops the fields these files did
    // not have. This holds as long as the leading fields keep their order and sizes.
    Bytes primitiveBytes = stored.str().substr(0, 91);
    // Byte 29 holds the operation. It is overwritten directly because older files number
    // operations differently: their 2 loads as 4.
    primitiveBytes[29] = char(fileOperation);
    return chunk(0xABCDEF20u, body.raw(primitiveBytes).bytes());
}

TEST_F(SDFSceneFileTest, StoredPrioritiesAndBracketsComeBackAsTheyWere)
{
    {
        // The saved scene ends with this block, so what is checked below can come from the file
        // alone.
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
    // The stored priorities 5, 5, 2 repeat and fall. Numbering the children in walk order would
    // give 1, 2, 3 and lose the brackets 1 and -1, so this passes just when the stored values are
    // used.
    EXPECT_EQ(prioritiesBelow(top), (std::vector<std::pair<int, int>>{{0, 0}, {5, 1}, {5, 0}, {2, -1}}));
    // Compared by address: the loaded tool carries the one shared cube, not a copy of it.
    EXPECT_EQ(top->element(), SimpleCube::instance().mesh.object);
}

TEST_F(SDFSceneFileTest, OlderGroupsAreNumberedInWalkOrderWithoutBrackets)
{
    // R with A (Add) and B (Sub); C (Add) under A; D under C without operation heads its own group.
    const Bytes records = sdfRecordBefore20230711(0, {1, 2}) + sdfRecordBefore20230711(1, {3}) +
                          sdfRecordBefore20230711(2, {}) + sdfRecordBefore20230711(1, {4}) +
                          sdfRecordBefore20230711(0, {});
    // Version 20230701 lies within the range the record layout belongs to. The elements chunk is
    // empty because these tools refer to no stored element.
    LoadedScene loaded = load(header(20230701) + chunk(SCENE_GROUP_TAG, records) + chunk(ELEMENTS_TAG, ""));
    ASSERT_EQ(loaded.result, LoadResult::Loaded);
    ASSERT_EQ(loaded.scene->root->children.size(), 1u);
    const Tool* R = loaded.scene->root->children[0];
    ASSERT_EQ(R->children.size(), 2u);
    EXPECT_EQ(static_cast<const SDFTool*>(R->children[1])->primitive.operation, 4);
    // The walk goes level by level: A gets 1, B 2, and C, though it hangs under A, 3. Going depth
    // first would give C 2 and B 3. D starts again at 0 as the head of its own group.
    EXPECT_EQ(prioritiesBelow(R), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 0}}));
    EXPECT_EQ(R->element(), SimpleCube::instance().mesh.object);
}

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// Counts the lines starting with the SDF prefix, whatever their level, so a test also notices a
// warning it did not expect.
int sdfWarnings(const LogCapture& log)
{
    int n = 0;
    for (const auto& line : log.lines)
        n += line.first.rfind("SDF: ", 0) == 0 ? 1 : 0;
    return n;
}

// One value that is not finite, with what must be loaded in its place and the full warning text.
struct UnsoundSDFValue {
    // Returns a reference, so the same accessor plants the bad value in the stored primitive and
    // the default in the expected one. A function also reaches nested places such as bezier[2].x.
    float& (*field)(SDFPrimitive&);
    float stored;
    float loaded;
    const char* warning;
};

// The defaults differ by field (0, 1, 2 and 0.2 here), so putting 0 for whatever is not finite
// would fail. The warning counts curve points from one: bezier[2] is point 3.
const UnsoundSDFValue UNSOUND_SDF_VALUES[] = {
    {[](SDFPrimitive& p) -> float& { return p.dims.x; }, NaN, 0.0f, "SDF: size x nan is no finite number, 0 taken"},
    {[](SDFPrimitive& p) -> float& { return p.shellThickness; }, INF, 0.0f,
     "SDF: shell thickness inf is no finite number, 0 taken"},
    {[](SDFPrimitive& p) -> float& { return p.clipMax.y; }, -INF, 1.0f,
     "SDF: clip max y -inf is no finite number, 1 taken"},
    {[](SDFPrimitive& p) -> float& { return p.arrayStep.z; }, NaN, 2.0f,
     "SDF: array step z nan is no finite number, 2 taken"},
    {[](SDFPrimitive& p) -> float& { return p.bezier[2].x; }, INF, 0.2f,
     "SDF: curve point 3 x inf is no finite number, 0.2 taken"},
};

TEST_F(SDFSceneFileTest, AValueThatIsNoFiniteNumberLoadsAsItsDefaultWithAWarning)
{
    for (const UnsoundSDFValue& c : UNSOUND_SDF_VALUES) {
        SCOPED_TRACE(c.warning);
        // Size 0.5 and shell thickness 0.05 differ from their default 0, so a load that reset the
        // whole primitive, not just the bad field, would be noticed.
        SDFPrimitive sound;
        sound.shape = SDFPrimitive::BEZIER_SHAPE;
        sound.operation = 1;
        sound.dims = vec3(0.5f, 0.5f, 0.5f);
        sound.shellThickness = 0.05f;
        SDFPrimitive stored = sound;
        c.field(stored) = c.stored;
        {
            auto scene = newScene();
            scene->root->addChild(new SDFTool(stored, mat34(), mat34(), Material()));
            writeFileBytes(path("unsound.tvs"), saveBytes(*scene));
        }
        // The capture starts after saving, so it holds messages from the load alone.
        LogCapture log;
        LoadedScene loaded = loadFile(path("unsound.tvs"));
        ASSERT_EQ(loaded.result, LoadResult::Loaded);
        ASSERT_EQ(loaded.scene->root->children.size(), 1u);
        const auto* sdf = dynamic_cast<const SDFTool*>(loaded.scene->root->children[0]);
        ASSERT_TRUE(sdf);
        SDFPrimitive expected = sound;
        c.field(expected) = c.loaded;
        // A NaN differs from everything, so no difference means every value is finite.
        EXPECT_TRUE(sdf->primitive.differences(expected).empty());
        EXPECT_EQ(log.levelOf(c.warning), Communicate::Warning);
        // One bad value gives one warning; the sound fields beside it must not add another.
        EXPECT_EQ(sdfWarnings(log), 1);
    }
}

TEST_F(SDFSceneFileTest, AMapToolValueThatIsNoFiniteNumberLoadsAsItsDefaultWithAWarning)
{
    {
        auto scene = newScene();
        auto* map = new SDFMapTool("float map(vec3 p) { return length(p) - 0.5; }\n", mat34(), mat34(), Material());
        // Just y is bad; x and z must keep their -0.5 while y falls back to -1.
        map->parameters.clipMin = vec3(-0.5f, NaN, -0.5f);
        map->parameters.scale = INF;
        scene->root->addChild(map);
        writeFileBytes(path("unsound.tvs"), saveBytes(*scene));
    }
    LogCapture log;
    LoadedScene loaded = loadFile(path("unsound.tvs"));
    ASSERT_EQ(loaded.result, LoadResult::Loaded);
    ASSERT_EQ(loaded.scene->root->children.size(), 1u);
    const auto* map = dynamic_cast<const SDFMapTool*>(loaded.scene->root->children[0]);
    ASSERT_TRUE(map);
    // A fresh set of parameters already has the default scale 1, so just the clip minimum has to
    // be filled in.
    SDFMapParameters expected;
    expected.clipMin = vec3(-0.5f, -1.0f, -0.5f);
    // firstDifference gives -1 when no value differs.
    EXPECT_EQ(map->parameters.firstDifference(expected), -1);
    EXPECT_EQ(log.levelOf("SDF: clip min y nan is no finite number, -1 taken"), Communicate::Warning);
    EXPECT_EQ(log.levelOf("SDF: scale inf is no finite number, 1 taken"), Communicate::Warning);
    EXPECT_EQ(sdfWarnings(log), 2);
}

} // namespace
} // namespace tav::test
