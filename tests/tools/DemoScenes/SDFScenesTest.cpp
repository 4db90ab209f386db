// The SDF demo scenes, each built by its recipe into the program's window: the fractal map tools'
// code compiles. That each covers the view's centre is the demo-scene harness's check, on the
// files as the start window loads them.

#include "tools/DemoScenes/DemoSceneWindowTest.h"

#include "Scene/ToolTree/Tool.h"

namespace tav::test {
namespace {

using SDFScenesTest = DemoSceneWindowTest;

TEST_F(SDFScenesTest, EveryMapToolsCodeCompiles)
{
    const std::vector<DemoSceneRecipe> recipes = sdfRecipes();
    ASSERT_EQ(recipes.size(), 5u);
    forEachBuiltRecipe(recipes, [](const QImage&) {
        for (Tool* tool : Scene::instance().root->children)
            if (tool->isSDFMapTool()) {
                EXPECT_EQ(tool->objectShader.compileResult, 1) << "the map code compiles";
                EXPECT_TRUE(noCompileErrors());
            }
    });
}

} // namespace
} // namespace tav::test
