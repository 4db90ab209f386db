// The shared sphere's own program on the real context.

#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"

#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Support/GLTest.h"

namespace tav::test {
namespace {

using SharedMeshesGLTest = GLTest;

TEST_F(SharedMeshesGLTest, SphereEnablesTheMeshColourProgram)
{
    const int elements = Element::COUNT;
    {
        SimpleSphere sphere;
        ASSERT_TRUE(sphere.enableShader());
        EXPECT_EQ(Shader::CURRENT, ShaderManager::instance().ShaderMeshColor);
        delete sphere.mesh;
    }
    EXPECT_EQ(Element::COUNT, elements);
}

} // namespace
} // namespace tav::test
