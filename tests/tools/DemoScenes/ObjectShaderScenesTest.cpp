// The object-shader demo scenes, each built by its recipe into the program's window: every object
// shader compiles without an error, and the picture differs from the same scene with object
// shaders off.

#include "tools/DemoScenes/DemoSceneWindowTest.h"

#include "OpenGL/Passes/Rendering.h"
#include "Scene/ToolTree/Tool.h"

namespace tav::test {
namespace {

using ObjectShaderScenesTest = DemoSceneWindowTest;

TEST_F(ObjectShaderScenesTest, EveryShaderCompilesAndChangesThePicture)
{
    const std::vector<DemoSceneRecipe> recipes = objectShaderRecipes();
    ASSERT_EQ(recipes.size(), 5u);
    forEachBuiltRecipe(recipes, [&](const QImage& shaded) {
        EXPECT_TRUE(showsSomething(shaded, emptyFrame));
        for (Tool* tool : Scene::instance().root->children) {
            EXPECT_TRUE(tool->objectShader.enabled);
            EXPECT_EQ(tool->objectShader.compileResult, 1);
        }
        EXPECT_TRUE(noCompileErrors());

        const QImage plain = frameWithout(ObjectShadersActive);
        EXPECT_GT(differingShare(shaded, plain), 0.01) << "the object shaders change what is drawn";
    });
}

} // namespace
} // namespace tav::test
