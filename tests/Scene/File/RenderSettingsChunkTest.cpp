// The render-settings chunk through a whole scene file: the loaded file's groups record, applied by
// the finishing step of the load, rebuilds the same groups and switches.

#include "OpenGL/Passes/Rendering.h"
#include "Scene/File/OptionChunks.h"
#include "Scene/File/PendingPayloads.h"
#include "SceneFileFixtures.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tav::test {
namespace {

// The groups and switches belong to the one Rendering instance and to globals, so whatever a test
// leaves there would reach the next test and the scenes it saves.
class RenderSettingsChunkTest : public SceneFileTest {
protected:
    void TearDown() override
    {
        clearGroups();
        ObjectShadersActive = ShaderLayersActive = true;
        ShaderLayerMouseMode = 1;
        ShaderLayerMouse = vec2();
        rendering.ShaderLayerGroupEnabled.fill(true);
        SceneFileTest::TearDown();
    }

    void clearGroups()
    {
        for (int g = 0; g < Rendering::GROUPS; ++g)
            rendering.shaderLayerGroup(g).clear();
    }

    // The groups as the bytes their writer produces; two states are compared by comparing these
    // strings.
    std::string groupsPayload() const
    {
        std::ostringstream out;
        rendering.writeShaderLayerGroups(out);
        return out.str();
    }

    Rendering& rendering = Rendering::instance();
};

TEST_F(RenderSettingsChunkTest, ASavedSceneLoadsWithTheSameLayersAndSwitches)
{
    // The group number goes into the code and the include, and group 1 alone gets an own output,
    // so a layer loaded into the wrong group changes the payload.
    for (int g = 0; g < Rendering::GROUPS; ++g) {
        Shared<ShaderLayer> layer(new ShaderLayer(rendering.shaderIO(g, g == 1)));
        layer->code = QString("oColor = vec4(%1.0);").arg(g);
        layer->setGroup(g, g == 1);
        layer->includes = {"?Common " + std::to_string(g)};
        rendering.shaderLayerGroup(g).push_back(layer);
    }
    // These three values differ from the defaults. They are set back before loading, so finding
    // them again afterwards proves they came from the file.
    ShaderLayersActive = false;
    ShaderLayerMouse = vec2(0.5f, 0.25f);
    rendering.ShaderLayerGroupEnabled[2] = false;
    const std::string written = groupsPayload();

    std::unique_ptr<Scene> scene = newScene();
    writeFileBytes(path("layers.tvs"), saveBytes(*scene));
    clearGroups();
    ShaderLayersActive = true;
    ShaderLayerMouse = vec2();
    rendering.ShaderLayerGroupEnabled[2] = true;
    ASSERT_EQ(loadFile(path("layers.tvs")).result, LoadResult::Loaded);
    EXPECT_TRUE(rendering.PostScene.empty()) << "the load task leaves the groups to the finishing step";

    // Loading just keeps the record's bytes; this call consumes them. With nothing kept, a second
    // call still succeeds and must not add the layers again.
    ASSERT_TRUE(applyLoadedRenderSettings(false));
    EXPECT_EQ(PendingPayloads::instance().stream(PayloadKind::RenderSettings), nullptr) << "the kept bytes are gone";
    EXPECT_EQ(groupsPayload(), written);
    EXPECT_FALSE(ShaderLayersActive);
    EXPECT_EQ(ShaderLayerMouse.x, 0.5f);
    EXPECT_FALSE(rendering.ShaderLayerGroupEnabled[2]);
    ASSERT_EQ(rendering.PostScene.size(), 1u);
    EXPECT_TRUE(rendering.PostScene[0]->ownOutput);
    EXPECT_TRUE(applyLoadedRenderSettings(false)) << "nothing left to apply";
    EXPECT_EQ(groupsPayload(), written);
}

TEST_F(RenderSettingsChunkTest, SavingWritesTheCurrentGroupsNotTheLoadedBytes)
{
    rendering.shaderLayerGroup(Rendering::FINAL)
        .push_back(Shared<ShaderLayer>(new ShaderLayer(rendering.shaderIO(3, false))));
    std::unique_ptr<Scene> scene = newScene();
    writeFileBytes(path("one.tvs"), saveBytes(*scene));
    ASSERT_EQ(loadFile(path("one.tvs")).result, LoadResult::Loaded);
    ASSERT_TRUE(applyLoadedRenderSettings(false));
    // The layer was still in its group when the file was loaded, so a size of 1 shows that passing
    // false replaces the groups instead of adding to them.
    ASSERT_EQ(rendering.Final.size(), 1u);

    // The loaded record held a layer, so if saving passed on those bytes, the removed layer would
    // return with the next load.
    clearGroups();
    writeFileBytes(path("none.tvs"), saveBytes(*scene));
    ASSERT_EQ(loadFile(path("none.tvs")).result, LoadResult::Loaded);
    ASSERT_TRUE(applyLoadedRenderSettings(false));
    EXPECT_TRUE(rendering.Final.empty()) << "the layer removed after loading stays removed";
}

TEST_F(RenderSettingsChunkTest, AppendingAddsTheLoadedLayersAfterTheCurrentOnes)
{
    rendering.shaderLayerGroup(Rendering::PRE_SCENE)
        .push_back(Shared<ShaderLayer>(new ShaderLayer(rendering.shaderIO(0, false))));
    std::unique_ptr<Scene> scene = newScene();
    writeFileBytes(path("pre.tvs"), saveBytes(*scene));
    ASSERT_EQ(loadFile(path("pre.tvs")).result, LoadResult::Loaded);
    // The group is not cleared before the load: its one layer plus the one from the file gives 2.
    ASSERT_TRUE(applyLoadedRenderSettings(true));
    EXPECT_EQ(rendering.PreScene.size(), 2u);
}

} // namespace
} // namespace tav::test
