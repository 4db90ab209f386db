// An SDF group's own upload feeds the voxel program on the real context: a root sphere and a box
// member laid out by the tool sample as their union in the root's space, so the CPU layout and
// the programs read the arrays alike.

#include "Scene/Tools/SDFTool/SDFToolFixtures.h"

#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Support/ReadbackTarget.h"
#include "Support/SDFProgramsSuite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tav::test {
namespace {

using SDFGroupUploadGLTest = SDFProgramsSuite<SceneTest>;

TEST_F(SDFGroupUploadGLTest, ARootAndAMemberSampleAsTheirUnion)
{
    // The local root hides the fixture's member of the same name, even within its own initializer,
    // so the scene root has to be reached through this.
    SDFTool* root = addSDFTool(this->root.get(), SDF_ADD);
    root->primitive.dims = vec3(1, 1, 1);
    SDFTool* box = addSDFTool(root, SDF_ADD, 1);
    box->primitive.shape = 2;
    box->primitive.dims = vec3(0.6f, 0.6f, 0.6f);
    box->primitive.shapeParam = 0.0f;
    // Without a blend the union is the plain minimum of both distances, which is what the expected
    // value below computes.
    box->primitive.blend = 0;
    // Columns hold three values each, so element 9 is the x of the translation: the box is centred
    // at (0.6, 0, 0).
    box->transform.m[9] = 0.6;

    std::vector<Tool*> tools;
    std::vector<mat34> matrices;
    std::vector<int32_t> parents, extras;
    mat34 W;
    // The order matters: the scene is updated first, then the draw list is prepared, and only then
    // can uniforms read both primitives from it.
    this->root->update(tools, matrices, parents, extras, true, W, -1, -1);
    ASSERT_TRUE(root->prepareDrawList(false));
    ASSERT_EQ(root->drawList.size(), 2u);
    ASSERT_TRUE(root->uniforms(root->drawList, false, true, false));

    // The samples run from -0.825 to 0.825 in x and -0.775 to 0.875 in y at z = 0.05, so the slice
    // passes through both shapes.
    constexpr int size = 12;
    constexpr float voxel = 0.15f, slice = 3.0f;
    const vec3 offset(-0.9f, -0.85f, -0.4f);
    ReadbackTarget target(size, {FLOAT1_TARGET});
    ASSERT_TRUE(target.bind());
    OpenGLManager::instance().disable(GL_DEPTH_TEST);
    Shader* program = ShaderManager::instance().ShaderSDF_Voxel_Uniforms;
    // The setUniform calls name no program, so this one must be enabled before them.
    ASSERT_TRUE(program->enable());
    ASSERT_TRUE(root->uniforms(root->drawList, false, false, true));
    Shader::setUniform("SDF_slice", slice);
    Shader::setUniform("iVoxelSize", voxel);
    Shader::setUniform("iOffset", offset);
    drawFullScreenStrip();
    useProgram(0);
    const std::vector<float> values = target.floats(0);

    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pixels are sampled at their centres, hence the added half in x and y; the slice
            // number gets none.
            const double px = (x + 0.5) * voxel + offset.x, py = (y + 0.5) * voxel + offset.y,
                         pz = slice * voxel + offset.z;
            const double sphere = std::sqrt(px * px + py * py + pz * pz) - 0.5;
            const double ux = std::fabs(px - 0.6) - 0.3, uy = std::fabs(py) - 0.3, uz = std::fabs(pz) - 0.3;
            // The usual box distance: the length of the positive excesses outside, the largest
            // negative one inside. At pixel (9, 5) the point is (0.525, -0.025, 0.05), where the
            // cube gives -0.225 and the sphere about 0.028, so the box decides.
            const double cube = std::sqrt(std::pow(std::max(ux, 0.0), 2) + std::pow(std::max(uy, 0.0), 2)
                                          + std::pow(std::max(uz, 0.0), 2))
                + std::min(std::max(ux, std::max(uy, uz)), 0.0);
            EXPECT_NEAR(values[size_t(y * size + x)], std::min(sphere, cube), 1e-4) << x << ", " << y;
        }
}

} // namespace
} // namespace tav::test
