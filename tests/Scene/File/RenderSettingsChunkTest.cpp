// The render-settings chunk through a whole scene file: what the settings' groups record writes
// comes back from the loaded file byte for byte and rebuilds the same groups.

#include "OpenGL/Rendering.h"
#include "Scene/File/PendingPayloads.h"
#include "Scene/FileInput.h"
#include "SceneFileFixtures.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tav::test {
namespace {

class RenderSettingsChunkTest : public SceneFileTest {
protected:
    void TearDown() override
    {
        clearGroups();
        ObjectShadersActive = ShaderLayersActive = true;
        ShaderLayerMouseMode = 1;
        ShaderLayerMouse = vec2();
        SceneFileTest::TearDown();
    }

    void clearGroups()
    {
        for (int g = 0; g < Rendering::GROUPS; ++g)
            rendering.shaderLayers(g).clear();
    }

    std::string groupsPayload() const
    {
        std::ostringstream out;
        rendering.writeShaderLayerGroups(out);
        return out.str();
    }

    std::string pendingPayload() const
    {
        const std::stringstream* pending = PendingPayloads::instance().stream(PayloadKind::RenderSettings);
        return pending ? pending->str() : std::string();
    }

    Rendering& rendering = Rendering::instance();
};

TEST_F(RenderSettingsChunkTest, ASavedSceneLoadsWithTheSameLayersAndSwitches)
{
    for (int g = 0; g < Rendering::GROUPS; ++g) {
        Shared<ShaderLayer> layer(new ShaderLayer(rendering.shaderIO(g, g == 1)));
        layer->code = QString("oColor = vec4(%1.0);").arg(g);
        layer->setGroup(g, g == 1);
        layer->includes = {"?Common " + std::to_string(g)};
        rendering.shaderLayers(g).push_back(layer);
    }
    ShaderLayersActive = false;
    ShaderLayerMouse = vec2(0.5f, 0.25f);
    rendering.ShaderLayerGroupEnabled[2] = false;
    const std::string written = groupsPayload();

    std::unique_ptr<Scene> scene = newScene();
    writeFileBytes(path("layers.tvs"), saveBytes(*scene));
    const LoadedScene loaded = loadFile(path("layers.tvs"));
    ASSERT_EQ(loaded.result, LoadResult::Loaded);
    ASSERT_EQ(pendingPayload(), written) << "the loader keeps the record for the finishing step";

    writeFileBytes(path("again.tvs"), saveBytes(*scene));
    clearGroups();
    ShaderLayersActive = true;
    rendering.ShaderLayerGroupEnabled[2] = true;
    FileInput in(QByteArray::fromStdString(pendingPayload()));
    ASSERT_TRUE(rendering.readShaderLayerGroups(in, false));
    EXPECT_EQ(groupsPayload(), written);
    EXPECT_FALSE(ShaderLayersActive);
    EXPECT_FALSE(rendering.ShaderLayerGroupEnabled[2]);
    ASSERT_EQ(rendering.PostScene.size(), 1u);
    EXPECT_TRUE(rendering.PostScene[0]->ownOutput);

    PendingPayloads::instance().closeChunkStreams();
    clearGroups();
    const LoadedScene resaved = loadFile(path("again.tvs"));
    EXPECT_EQ(pendingPayload(), written) << "saving before the layers were applied kept them";
}

} // namespace
} // namespace tav::test
