// Saving a scene and loading it back gives the same scene, field by field.

#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/File/SceneComparison.h"
#include "Scene/File/SceneFileFixtures.h"
#include "Scene/File/SceneWriter.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <sstream>

namespace tav::test {
namespace {

class SceneRoundTripTest : public SceneFileTest {
protected:
    LoadedScene roundTrip(const Scene& scene, const std::vector<ToolBoxEntry>& toolBox = {})
    {
        toolBoxEntries = toolBox;
        EXPECT_TRUE(writeSceneFile(scene, path("scene.tvs")));
        toolBoxEntries.clear();
        LoadedScene loaded = loadFile(path("scene.tvs"));
        EXPECT_EQ(loaded.result, LoadResult::Loaded);
        return loaded;
    }
};

TEST_F(SceneRoundTripTest, NestedToolsComeBackExactly)
{
    auto scene = newScene();
    addNestedTools(*scene);
    LogCapture log;
    LoadedScene loaded = roundTrip(*scene);
    EXPECT_TRUE(sameScene(*scene, {}, *loaded.scene, loaded.toolBox));
    EXPECT_TRUE(log.contains("Loaded 5 objects and 0 elements"));
    EXPECT_EQ(loaded.scene->toolMap.size(), 5u);
    EXPECT_TRUE(loaded.scene->changed);
}

TEST_F(SceneRoundTripTest, ARingOfThreeComesBackInOrder)
{
    auto scene = newScene();
    addRingOfThree(*scene);
    LoadedScene loaded = roundTrip(*scene);
    EXPECT_TRUE(sameScene(*scene, {}, *loaded.scene, loaded.toolBox));
    const auto& tools = loaded.scene->root->children;
    ASSERT_EQ(tools.size(), 3u);
    EXPECT_EQ(tools[0]->linkCount(), 3);
}

TEST_F(SceneRoundTripTest, ToolsSharingAnElementShareItAgain)
{
    auto scene = newScene();
    addMeshTools(*scene);
    LogCapture log;
    LoadedScene loaded = roundTrip(*scene);
    EXPECT_TRUE(sameScene(*scene, {}, *loaded.scene, loaded.toolBox));
    const Tool* carrier = loaded.scene->root->children.at(0);
    ASSERT_EQ(carrier->children.size(), 2u);
    EXPECT_EQ(carrier->children[0]->element(), carrier->children[1]->element());
    EXPECT_NE(carrier->element(), carrier->children[0]->element());
    EXPECT_EQ(carrier->children[0]->elementHandle.count ? *carrier->children[0]->elementHandle.count : 0, 2);
    EXPECT_TRUE(log.contains("Loaded 3 objects and 2 elements"));
}

TEST_F(SceneRoundTripTest, AToolCarryingAMeshGetsTheSameMesh)
{
    auto scene = newScene();
    addMeshTools(*scene);
    LoadedScene loaded = roundTrip(*scene);
    ASSERT_TRUE(loaded.scene->root->children.at(0)->element());
    const Element* element = loaded.scene->root->children[0]->element();
    ASSERT_TRUE(element->isMesh());
    const auto* mesh = static_cast<const Mesh*>(element);
    EXPECT_EQ(mesh->check(), "");
    EXPECT_EQ(mesh->faceCount, 6);
    EXPECT_EQ(mesh->getDataType(), 1);
    EXPECT_EQ(mesh->normScale, 3.0f);
    EXPECT_EQ(mesh->normOffset, vec3(0.5f, -1.0f, 2.0f));
}

TEST_F(SceneRoundTripTest, CurvesComeBackWithTheirPointsAndData)
{
    auto scene = newScene();
    addCurveTools(*scene);
    LogCapture log;
    LoadedScene loaded = roundTrip(*scene);
    EXPECT_TRUE(sameScene(*scene, {}, *loaded.scene, loaded.toolBox));
    EXPECT_TRUE(log.contains("Loaded 3 objects and 3 elements"));
    const auto record = [](const Tool* tool) {
        std::ostringstream out;
        tool->element()->save(out, ElementIndexMap());
        return out.str();
    };
    const Tool* original = scene->root->children.at(0);
    const Tool* carrier = loaded.scene->root->children.at(0);
    ASSERT_EQ(carrier->children.size(), 2u);
    EXPECT_EQ(record(carrier), record(original));
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(record(carrier->children[i]), record(original->children[i]));
        EXPECT_EQ(static_cast<const Curve*>(carrier->children[i]->element())->check(), "");
    }
}

TEST_F(SceneRoundTripTest, ToolBoxEntriesComeBackWithKindAndTransform)
{
    auto scene = newScene();
    addNestedTools(*scene);
    std::unique_ptr<Tool> held(distinctTool(20));
    held->addChild(distinctTool(21));
    std::unique_ptr<Tool> section(distinctTool(22, Shared<Element>(cubeMesh())));
    mat34 placement = translation(4, 5, 6);
    placement.m[0] = 2.0;
    const std::vector<ToolBoxEntry> toolBox{{placement, 0x10000001, held.get()},
                                            {translation(-1, 0, 0), 0x10000005, section.get()}};
    LoadedScene loaded = roundTrip(*scene, toolBox);
    EXPECT_TRUE(sameScene(*scene, toolBox, *loaded.scene, loaded.toolBox));
    EXPECT_EQ(loaded.scene->toolMap.size(), 8u);
    // The toolbox tools are numbered before the scene's.
    EXPECT_EQ(held->streamIndex, 0);
    EXPECT_EQ(section->streamIndex, 2);
    EXPECT_EQ(scene->root->children[0]->streamIndex, 3);
}

TEST_F(SceneRoundTripTest, RingMembersThatAreNotSavedDropOutOfTheRing)
{
    auto scene = newScene();
    Tool* a = scene->root->addChild(distinctTool(1));
    Tool* b = scene->root->addChild(distinctTool(2));
    std::unique_ptr<Tool> outside(distinctTool(3));
    a->link(outside.get());
    outside->link(b);
    ASSERT_EQ(a->linkCount(), 3);
    LoadedScene loaded = roundTrip(*scene);
    const auto& tools = loaded.scene->root->children;
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[0]->linkCount(), 2);
    EXPECT_TRUE(tools[0]->isLinkedWith(tools[1]));
}

TEST_F(SceneRoundTripTest, ARingSpanningToolBoxAndSceneSurvives)
{
    auto scene = newScene();
    addMeshTools(*scene);
    addRingOfThree(*scene);
    std::unique_ptr<Tool> held(distinctTool(30));
    scene->root->children.back()->link(held.get());
    const std::vector<ToolBoxEntry> toolBox{{mat34(), 0x10000003, held.get()}};
    LoadedScene loaded = roundTrip(*scene, toolBox);
    EXPECT_TRUE(sameScene(*scene, toolBox, *loaded.scene, loaded.toolBox));
    EXPECT_EQ(loaded.toolBox.at(0).tool->linkCount(), 4);
}

} // namespace
} // namespace tav::test
