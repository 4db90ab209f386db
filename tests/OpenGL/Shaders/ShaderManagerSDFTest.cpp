// The SDF programs: staged over three calls, loaded once, sized by their capacity token, the drawing
// ones compiled on the real context; and the uniform block sized for the GPU.

#include "OpenGL/Shaders/ShaderManager.h"

#include "Communicate.h"
#include "Support/GLTest.h"
#include "Support/SDFProgramsSuite.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tav {
namespace {

// The SDF members in load order: ten drawing programs, then eight voxel programs; of each block of
// eight (from the third member on) the four uniform-block variants are the last four.
std::vector<Shader * ShaderManager::*> sdfMembers()
{
    return {&ShaderManager::ShaderSimpleSDF,
            &ShaderManager::ShaderSimpleSDFIds,
            &ShaderManager::ShaderSDF_Uniforms,
            &ShaderManager::ShaderSDF_PBR_Uniforms,
            &ShaderManager::ShaderSDF_Uniforms_Ops,
            &ShaderManager::ShaderSDF_PBR_Uniforms_Ops,
            &ShaderManager::ShaderSDF_UBO,
            &ShaderManager::ShaderSDF_PBR_UBO,
            &ShaderManager::ShaderSDF_UBO_Ops,
            &ShaderManager::ShaderSDF_PBR_UBO_Ops,
            &ShaderManager::ShaderSDF_Voxel_Uniforms,
            &ShaderManager::ShaderSDF_Voxel_PBR_Uniforms,
            &ShaderManager::ShaderSDF_Voxel_Uniforms_Ops,
            &ShaderManager::ShaderSDF_Voxel_PBR_Uniforms_Ops,
            &ShaderManager::ShaderSDF_Voxel_UBO,
            &ShaderManager::ShaderSDF_Voxel_PBR_UBO,
            &ShaderManager::ShaderSDF_Voxel_UBO_Ops,
            &ShaderManager::ShaderSDF_Voxel_PBR_UBO_Ops};
}

const char* const sdfFiles[] = {"sdf_primitive.glsl",
                                "sdf_primitive_ids.glsl",
                                "sdfs_uniforms.glsl",
                                "sdfs_pbr_uniforms.glsl",
                                "sdfs_uniforms_ops.glsl",
                                "sdfs_pbr_uniforms_ops.glsl",
                                "sdfs_ubo.glsl",
                                "sdfs_pbr_ubo.glsl",
                                "sdfs_ubo_ops.glsl",
                                "sdfs_pbr_ubo_ops.glsl",
                                "sdfs_voxel_uniforms.glsl",
                                "sdfs_voxel_pbr_uniforms.glsl",
                                "sdfs_voxel_uniforms_ops.glsl",
                                "sdfs_voxel_pbr_uniforms_ops.glsl",
                                "sdfs_voxel_ubo.glsl",
                                "sdfs_voxel_pbr_ubo.glsl",
                                "sdfs_voxel_ubo_ops.glsl",
                                "sdfs_voxel_pbr_ubo_ops.glsl"};

bool isBlockVariant(size_t row) { return row >= 2 && (row - 2) % 8 >= 4; }

// The eighteen generated files in `folder`, the text of row k textOfRow(k).
void writeGeneratedFiles(const QTemporaryDir& folder, const std::function<std::string(size_t)>& textOfRow)
{
    ASSERT_TRUE(folder.isValid());
    for (size_t row = 0; row < 18; ++row) {
        QFile file(folder.filePath(sdfFiles[row]));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(textOfRow(row).c_str());
    }
}

// What the token of a row becomes with gMaxSDFs 48.
std::string capacityAt48(size_t row) { return row < 2 ? "0" : isBlockVariant(row) ? "48" : "32"; }

// Every test starts with no SDF program and the GPU's size, and leaves it so.
class ShaderManagerSDFTest : public test::GLTest {
protected:
    void SetUp() override
    {
        test::GLTest::SetUp();
        test::releaseSDFPrograms();
    }
    void TearDown() override
    {
        gMaxSDFs = savedMaxSDFs;
        test::releaseSDFPrograms();
    }

    Shader* member(size_t row) const { return manager.*sdfMembers()[row]; }
    std::string message() const { return Communicate::instance().takeMessage(0.0f); }
    void compileInThreeCalls()
    {
        for (int call = 0; call < 3; ++call)
            manager.compileSDFShaders();
        ASSERT_EQ(manager.SDFState, 3);
    }

    ShaderManager& manager = ShaderManager::instance();
    const int savedMaxSDFs = gMaxSDFs;
};

TEST_F(ShaderManagerSDFTest, ThirdCallLoadsAllAndCompilesTheDrawingPrograms)
{
    EXPECT_FALSE(manager.compileSDFShaders());
    EXPECT_EQ(manager.SDFState, 1);
    EXPECT_EQ(message(), "Compiling SDF shaders");
    EXPECT_FALSE(manager.compileSDFShaders());
    EXPECT_EQ(manager.SDFState, 2);
    for (size_t row = 0; row < 18; ++row)
        EXPECT_EQ(member(row), nullptr) << row;

    EXPECT_TRUE(manager.compileSDFShaders());
    EXPECT_EQ(manager.SDFState, 3);
    EXPECT_EQ(message(), "");
    for (size_t row = 0; row < 18; ++row) {
        ASSERT_NE(member(row), nullptr) << row;
        EXPECT_EQ(member(row)->compiled, row < 10) << sdfFiles[row];
        EXPECT_EQ(member(row)->text.find("MAX_SDFS"), std::string::npos) << sdfFiles[row];
    }

    const std::vector<Shader*> loaded = [this] {
        std::vector<Shader*> members;
        for (size_t row = 0; row < 18; ++row)
            members.push_back(member(row));
        return members;
    }();
    Communicate::instance().setMessage("Other news");
    EXPECT_TRUE(manager.compileSDFShaders());
    EXPECT_EQ(manager.SDFState, 3);
    EXPECT_EQ(message(), "Other news");
    for (size_t row = 0; row < 18; ++row)
        EXPECT_EQ(member(row), loaded[row]);
}

TEST_F(ShaderManagerSDFTest, AMemberAlreadySetIsNeitherReloadedNorRecompiled)
{
    const std::string text = "#define VERTEX_SHADER\nvoid main() { gl_Position = vec4(MAX_SDFS); }\n";
    Shader* own = manager.buildProgram(text, "", "").object;
    manager.ShaderSDF_UBO = own;
    compileInThreeCalls();
    EXPECT_EQ(manager.ShaderSDF_UBO, own);
    EXPECT_FALSE(own->compiled);
    EXPECT_NE(own->text.find("MAX_SDFS"), std::string::npos);
    EXPECT_TRUE(manager.ShaderSDF_PBR_UBO->compiled);
}

// Each test text is a program of its own (the row number keeps them apart) that compiles only once
// its token is replaced.
TEST_F(ShaderManagerSDFTest, TheCapacityTokenBecomesTheSizeOfItsRow)
{
    QTemporaryDir folder;
    writeGeneratedFiles(folder, [](size_t row) {
        return "#define VERTEX_SHADER\nconst int capacity = MAX_SDFS;\nconst int row = " + std::to_string(row)
            + ";\nvoid main() { gl_Position = vec4(capacity + row); }\n#define FRAGMENT_SHADER\n"
              "out vec4 colour;\nvoid main() { colour = vec4(MAX_SDFS); }\n";
    });
    gMaxSDFs = 48;
    manager.loadSDFPrograms(folder.path().toStdString() + "/");
    for (size_t row = 0; row < 18; ++row) {
        SCOPED_TRACE(sdfFiles[row]);
        const std::string size = capacityAt48(row);
        ASSERT_NE(member(row), nullptr);
        EXPECT_NE(member(row)->text.find("const int capacity = " + size + ";"), std::string::npos);
        EXPECT_NE(member(row)->text.find("colour = vec4(" + size + ");"), std::string::npos);
        EXPECT_EQ(member(row)->text.find("MAX_SDFS"), std::string::npos);
        EXPECT_EQ(member(row)->compiled, row < 10);
    }
}

// Texts equal but for the token: the capacity is put in before the program is looked up, so each
// capacity gets a program of its own instead of the first row's.
TEST_F(ShaderManagerSDFTest, EqualTextsOfOtherCapacitiesAreProgramsOfTheirOwn)
{
    QTemporaryDir folder;
    writeGeneratedFiles(folder, [](size_t) {
        return std::string("#define VERTEX_SHADER\nconst int capacity = MAX_SDFS;\n"
                           "void main() { gl_Position = vec4(capacity); }\n");
    });
    gMaxSDFs = 48;
    manager.loadSDFPrograms(folder.path().toStdString() + "/");
    for (size_t row = 0; row < 18; ++row) {
        SCOPED_TRACE(sdfFiles[row]);
        ASSERT_NE(member(row), nullptr);
        EXPECT_NE(member(row)->text.find("const int capacity = " + capacityAt48(row) + ";"), std::string::npos);
    }
    EXPECT_NE(member(0), member(2));
    EXPECT_NE(member(2), member(6));
}

// 200 records are 51,200 bytes, over the 16,384 that OpenGL 4.0 guarantees a uniform block: the
// block holds as many records as the GPU allows, each of the 256 bytes the SDF objects upload.
TEST_F(ShaderManagerSDFTest, BlockVariantsLinkWithTheBlockSizedForTheGPU)
{
    for (int maxSDFs : {64, 200}) {
        SCOPED_TRACE(maxSDFs);
        test::releaseSDFPrograms();
        gMaxSDFs = maxSDFs;
        compileInThreeCalls();
        for (size_t row = 2; row < 18; ++row) {
            SCOPED_TRACE(sdfFiles[row]);
            Shader* program = member(row);
            ASSERT_TRUE(program->compiled || program->compile());
            EXPECT_GE(glGetUniformLocation(program->ID, "SDF_count"), 0);
            const GLuint block = glGetUniformBlockIndex(program->ID, "SDFs");
            if (!isBlockVariant(row)) {
                EXPECT_EQ(block, GL_INVALID_INDEX);
                continue;
            }
            ASSERT_NE(block, GL_INVALID_INDEX);
            GLint bytes = 0;
            glGetActiveUniformBlockiv(program->ID, block, GL_UNIFORM_BLOCK_DATA_SIZE, &bytes);
            EXPECT_EQ(bytes, maxSDFs * 256);
        }
    }
}

TEST_F(ShaderManagerSDFTest, ReleasingTheProgramsForgetsTheSDFProgramsToo)
{
    compileInThreeCalls();
    manager.releasePrograms();
    EXPECT_EQ(manager.SDFState, 0);
    for (size_t row = 0; row < 18; ++row)
        EXPECT_EQ(member(row), nullptr) << row;
    manager.restoreCatalogue();
    compileInThreeCalls();
    for (size_t row = 0; row < 18; ++row)
        EXPECT_EQ(member(row)->compiled, row < 10) << row;
}

TEST_F(ShaderManagerSDFTest, UnreadableOrBrokenGeneratedProgramsStopTheProgram)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(manager.loadSDFPrograms("/no-such-folder/"),
                 "Assertion failed: programFromFile\\(\"/no-such-folder/sdf_primitive.glsl\"\\), file "
                 "OpenGL/Shaders/ShaderManagerSDF.cpp");

    QTemporaryDir folder;
    writeGeneratedFiles(folder, [](size_t row) {
        return std::string(std::string(sdfFiles[row]) == "sdfs_ubo.glsl"
                               ? "#define VERTEX_SHADER\nvoid main() { undeclared; }\n"
                               : "#define VERTEX_SHADER\nvoid main() {}\n");
    });
    EXPECT_DEATH(manager.loadSDFPrograms(folder.path().toStdString() + "/"),
                 "Assertion failed: ShaderSDF_UBO->compile\\(\\), file OpenGL/Shaders/ShaderManagerSDF.cpp");
}

} // namespace
} // namespace tav
