// An object shader whose channel samples a shader layer's output, through a whole scene file: the
// finishing step of the load binds the channel to the loaded layer's output, counted after the
// layers the group held when the scene is appended, and makes the shader one of the layer's
// dependents.

#include "OpenGL/Passes/ObjectShader.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "Scene/File/OptionChunks.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "SceneFileFixtures.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

class ObjectShaderLayerRefsTest : public SceneFileTest {
protected:
    void TearDown() override
    {
        for (int g = 0; g < Rendering::GROUPS; ++g)
            rendering.shaderLayerGroup(g).clear();
        SceneFileTest::TearDown();
    }

    // An own-output layer appended to group 1.
    Shared<ShaderLayer> addOutputLayer()
    {
        Shared<ShaderLayer> layer(new ShaderLayer(rendering.shaderIO(1, true)));
        layer->setGroup(1, true);
        rendering.shaderLayerGroup(1).push_back(layer);
        return layer;
    }

    // Saves a scene of one tool whose object shader samples the output of group 1's only layer in
    // channel 2, then empties the groups.
    void saveSampledLayerScene()
    {
        const Shared<ShaderLayer> layer = addOutputLayer();
        std::unique_ptr<Scene> scene = newScene();
        Tool* tool = scene->root->addChild(distinctTool(1));
        tool->objectShader.setChannel(2, Shared<Texture>(layer->output->texture.front()));
        writeFileBytes(path("sampled.tvs"), saveBytes(*scene));
        rendering.shaderLayerGroup(1).clear();
    }

    Rendering& rendering = Rendering::instance();
};

TEST_F(ObjectShaderLayerRefsTest, TheChannelSamplesTheLoadedLayersOutput)
{
    struct Case {
        const char* name;
        bool append;
        size_t layersBefore;
    };
    const Case cases[] = {{"replacing", false, 0}, {"appending after two layers", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saveSampledLayerScene();
        for (size_t i = 0; i < c.layersBefore; ++i)
            addOutputLayer();
        LoadedScene loaded = loadFile(path("sampled.tvs"));
        ASSERT_EQ(loaded.result, LoadResult::Loaded);
        ASSERT_EQ(loaded.scene->root->children.size(), 1u);
        ObjectShader& shader = loaded.scene->root->children[0]->objectShader;
        EXPECT_FALSE(shader.channels[2]) << "bound only by the finishing step";

        ASSERT_TRUE(applyLoadedRenderSettings(c.append));
        ASSERT_EQ(rendering.PostScene.size(), c.layersBefore + 1);
        const ShaderLayer& producer = *rendering.PostScene[c.layersBefore];
        EXPECT_EQ(shader.channels[2].object, producer.output->texture.front().object);
        EXPECT_EQ(producer.dependents().count(&shader), 1u);
        EXPECT_TRUE(pendingObjectShaderChannelRefs.empty());
        for (size_t i = 0; i < c.layersBefore; ++i)
            EXPECT_TRUE(rendering.PostScene[i]->dependents().empty());
        rendering.shaderLayerGroup(1).clear();
    }
}

} // namespace
} // namespace tav::test
