// The common includes of a loaded scene and the include entries that name them: a file's commons
// follow the current ones when appended, its entries are renamed to their places, and entries or
// counts a damaged file gets wrong are left alone instead of pointing past the list.

#include "OpenGL/Passes/ObjectShader.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "Scene/File/OptionChunks.h"
#include "Scene/File/PendingPayloads.h"
#include "SceneFileFixtures.h"
#include "Support/ByteWriter.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

class CommonIncludesRestoreTest : public SceneFileTest {
protected:
    void TearDown() override
    {
        for (int g = 0; g < Rendering::GROUPS; ++g)
            Rendering::instance().shaderLayerGroup(g).clear();
        commons.clear();
        SceneFileTest::TearDown();
    }

    // Saves a scene whose one "Final" layer includes the entry and whose commons are the texts,
    // loads it back and leaves the current commons as given.
    void loadSceneWith(const std::string& include, const std::vector<std::string>& fileCommons,
                       const std::vector<std::string>& currentCommons)
    {
        Shared<ShaderLayer> layer(new ShaderLayer(QString()));
        layer->includes = {include};
        Rendering::instance().shaderLayerGroup(3).push_back(layer);
        setCommons(fileCommons);
        std::unique_ptr<Scene> scene = newScene();
        writeFileBytes(path("commons.tvs"), saveBytes(*scene));
        Rendering::instance().shaderLayerGroup(3).clear();
        setCommons(currentCommons);
        ASSERT_EQ(loadFile(path("commons.tvs")).result, LoadResult::Loaded);
    }

    void setCommons(const std::vector<std::string>& texts)
    {
        commons.clear();
        for (const std::string& text : texts)
            commons.emplace_back(text);
    }

    std::deque<ShaderInclude>& commons = ShaderIncludeManager::instance().includes;
};

TEST_F(CommonIncludesRestoreTest, AnAppendedFilesCommonsFollowTheCurrentOnesAndItsIncludesFollowThem)
{
    loadSceneWith("?Common 1", {"float a;", "float b;"}, {"int x;", "int y;"});
    ASSERT_TRUE(applyLoadedRenderSettings(true));
    restoreCommonIncludes(true);

    ASSERT_EQ(commons.size(), 4u);
    EXPECT_EQ(commons[0].text, "int x;");
    EXPECT_EQ(commons[3].text, "float b;");
    const ShaderLayerGroup& final = Rendering::instance().shaderLayerGroup(3);
    ASSERT_EQ(final.size(), 1u);
    EXPECT_EQ(final[0]->includes, std::deque<std::string>{"?Common 3"});
    EXPECT_EQ(commons[3].users, std::set<ShaderCode*>{final[0].object});
    EXPECT_TRUE(commons[1].users.empty());
    EXPECT_TRUE(pendingLayerIncludeRefs.empty());
}

TEST_F(CommonIncludesRestoreTest, BothIncludeListsOfAnObjectShaderAreRenamed)
{
    ObjectShader shader;
    shader.vertexIncludes = {":/shaders/Include/Math.h", "?Common 0"};
    shader.includes = {"?Common 1"};
    pendingObjectShaderVertexIncludeRefs[&shader] = {1};
    pendingObjectShaderFragmentIncludeRefs[&shader] = {0};
    commons = {ShaderInclude("a"), ShaderInclude("b")};
    PendingPayloads::instance().keep(PayloadKind::Includes, ByteWriter().i32(2).text("c").text("d").bytes());
    restoreCommonIncludes(true);

    EXPECT_EQ(shader.vertexIncludes, (std::deque<std::string>{":/shaders/Include/Math.h", "?Common 2"}));
    EXPECT_EQ(shader.includes, std::deque<std::string>{"?Common 3"});
    EXPECT_EQ(commons[2].users.count(&shader), 1u);
    EXPECT_EQ(commons[3].users.count(&shader), 1u);
    EXPECT_TRUE(pendingObjectShaderVertexIncludeRefs.empty());
    EXPECT_TRUE(pendingObjectShaderFragmentIncludeRefs.empty());
}

// A recorded entry whose position falls before the list or past it stays as it was, with a warning;
// one without a number names common 0.
TEST_F(CommonIncludesRestoreTest, AnIncludeNamingACommonTheFileDoesNotHoldIsLeftAlone)
{
    struct Case {
        std::string include;
        std::string expected;
        bool warned;
    };
    const Case cases[] = {
        {"?Common ", "?Common ", true},
        {"?Common 2", "?Common 2", true},
        {"?Common 2147483647", "?Common 2147483647", true},
        {"?Common x", "?Common 0", false},
        {"?Common 1", "?Common 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.include);
        ObjectShader shader;
        shader.includes = {c.include};
        pendingObjectShaderFragmentIncludeRefs[&shader] = {0};
        PendingPayloads::instance().keep(PayloadKind::Includes, ByteWriter().i32(2).text("a").text("b").bytes());
        LogCapture log;
        restoreCommonIncludes(false);
        EXPECT_EQ(shader.includes.front(), c.expected);
        EXPECT_EQ(log.lines.size(), c.warned ? 1u : 0u);
        EXPECT_EQ(commons.size(), 2u);
        PendingPayloads::instance().closeChunkStreams();
    }
}

// Counts and lengths that the chunk's bytes cannot hold read nothing beyond what is there.
TEST_F(CommonIncludesRestoreTest, AnIncludeChunkCutShortKeepsTheCommonsReadBeforeTheCut)
{
    struct Case {
        const char* name;
        Bytes chunk;
        size_t kept;
    };
    const Case cases[] = {
        {"huge count", ByteWriter().i32(0x7fffffff).text("a").bytes(), 0},
        {"huge length", ByteWriter().i32(2).text("a").i32(0x7fffffff).raw("b").bytes(), 1},
        {"negative count", ByteWriter().i32(-3).bytes(), 0},
        {"count word cut", Bytes("\x01\x00", 2), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PendingPayloads::instance().keep(PayloadKind::Includes, c.chunk);
        LogCapture log;
        restoreCommonIncludes(false);
        EXPECT_EQ(commons.size(), c.kept);
        EXPECT_TRUE(log.contains("The scene's common includes are cut short"));
        PendingPayloads::instance().closeChunkStreams();
    }
}

} // namespace
} // namespace tav::test
