// The SDF demo scenes, each built by its recipe into the program's window: an object covers the
// view's centre, and the fractal map tools' code compiles.

#include "tools/DemoScenes/DemoSceneWindowTest.h"

#include "Scene/ToolTree/Tool.h"

namespace tav::test {
namespace {

using SDFScenesTest = DemoSceneWindowTest;

TEST_F(SDFScenesTest, EverySceneCoversTheViewsCentre)
{
    const std::vector<DemoSceneRecipe> recipes = sdfRecipes();
    ASSERT_EQ(recipes.size(), 5u);
    for (const DemoSceneRecipe& recipe : recipes) {
        SCOPED_TRACE(recipe.path);
        buildRecipe(recipe);
        const QImage frame = nextFrame(viewport());
        EXPECT_TRUE(centreCoveredWithin(viewport(), frame, emptyFrame));
        for (Tool* tool : Scene::instance().root->children)
            if (tool->isSDFMapTool()) {
                EXPECT_EQ(tool->objectShader.compileResult, 1) << "the map code compiles";
                EXPECT_TRUE(noCompileErrors());
            }
    }
}

} // namespace
} // namespace tav::test
