/*
 * Compiles and links every program of the shader catalogue on a real context, then checks the
 * defines of selected members and the state the catalogue has before any SDF program is made. The
 * tests share the ShaderManager singleton, so a program compiled by one test stays compiled for
 * those that follow in the same process.
 */
#include "OpenGL/Shaders/ShaderManager.h"

#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "Support/GLTest.h"
#include "Support/SDFProgramsSuite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace tav {
namespace {

class ShaderCatalogueTest : public test::GLTest {
protected:
    ShaderManager& catalogue = ShaderManager::instance();
};

TEST_F(ShaderCatalogueTest, EveryMemberCompilesAndLinks)
{
    const std::vector<Shader*> members = catalogue.catalogueMembers();
    // The exact count catches a member that drops out of the list unnoticed; adding or removing a
    // catalogue program means changing this number.
    ASSERT_EQ(members.size(), 173u);
    const auto start = std::chrono::steady_clock::now();
    for (Shader* member : members) {
        ASSERT_NE(member, nullptr);
        Shader::ErrorMap errors;
        // Programs that are already compiled are not built again, so the time reported below
        // covers only the work done in this loop. A failure is an EXPECT, which lets the remaining
        // members still be tried and reported.
        const bool linked = member->compiled || member->compile(errors);
        EXPECT_TRUE(linked) << member->name << "\n"
                            << errors[Shader::VertexStage] << "\n"
                            << errors[Shader::FragmentStage] << "\n"
                            << errors[Shader::LinkStage];
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("compiled and linked %zu catalogue programs in %.2f s\n", members.size(), seconds);
    RecordProperty("catalogue_compile_seconds", std::to_string(seconds));
}

TEST_F(ShaderCatalogueTest, MembersCarryTheirDefines)
{
    EXPECT_NE(catalogue.ShaderMeshRenderMeshTex, catalogue.ShaderMeshRenderPBR);
    EXPECT_EQ(catalogue.ShaderMeshRenderMeshTex->fragDefs, "MESH_TEX RENDER_PBR");
    EXPECT_EQ(catalogue.ShaderClayRenderDepthOnly->vertDefs, "DEPTH_ONLY");
    EXPECT_EQ(catalogue.ShaderBoxRenderDepthOnly->vertDefs, "DEPTH_ONLY RENDER_FAST");
    // A depth-only program needs no colour output, so its fragment stage is expected to be an
    // empty main.
    for (Shader* depthOnly : {catalogue.ShaderBoxRenderDepthOnly, catalogue.ShaderRevolutionRenderDepthOnly,
                              catalogue.ShaderClayRenderDepthOnly})
        EXPECT_NE(depthOnly->text.find("#define FRAGMENT_SHADER\nvoid main() {}\n"), std::string::npos);
    EXPECT_EQ(catalogue.ShaderFilterBlurSimple->fragDefs, "SIMPLE");
    // The two blur programs share one source, so the SIMPLE define is all that sets this one
    // apart.
    EXPECT_EQ(catalogue.ShaderFilterBlurSimple->text, catalogue.ShaderFilterBlur->text);
}

TEST_F(ShaderCatalogueTest, StartsWithoutSDFProgramsAndWithTheIncludesRead)
{
    // A view test of this process may have drawn an SDF tool, which starts the SDF compile: the
    // catalogue is made again as at start-up.
    test::releaseSDFPrograms();
    EXPECT_EQ(catalogue.SDFState, 0);
    for (Shader* sdf : {catalogue.ShaderSimpleSDF, catalogue.ShaderSDF_UBO, catalogue.ShaderSDF_Voxel_PBR_UBO_Ops})
        EXPECT_EQ(sdf, nullptr);
    // The texts are keyed by the full resource path, not by the bare include name.
    const auto& texts = ShaderIncludeManager::instance().texts;
    for (const char* name : {"RenderFlags", "MaterialUtils", "Hashes", "Math", "Graphics", "hg_sdf", "SimplexNoise13"})
        EXPECT_EQ(texts.count(std::string(":/shaders/Include/") + name + ".h"), 1u) << name;
}

} // namespace
} // namespace tav
