/*
 * Exercises the life of a ShaderCode: how it reports changes, what setting a channel triggers, and
 * how it enters and leaves the tables shared by all code objects. Those tables are the registry,
 * the users of each include, the dependency links and the compile error log. Because they are
 * global, the tests undo what they add to them, and the last test, which uses a second thread,
 * takes shaderCodeTablesMutex whenever it touches them while the worker runs.
 */
#include "OpenGL/Shaders/ShaderCode.h"

#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "OpenGL/Shaders/ShaderManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace tav {
namespace {

Shared<Texture> someTexture()
{
    return Shared<Texture>(new Texture2D(1, 1, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_REPEAT, GL_LINEAR));
}

TEST(ShaderCodeTest, TakeChangedReportsThePendingChangeOnceAndAnActiveCodeAlways)
{
    ShaderCode code;
    // A new code object starts out as changed, so its first query answers true without any edit.
    EXPECT_TRUE(code.takeChanged());
    EXPECT_FALSE(code.takeChanged());
    EXPECT_FALSE(code.takeChanged());

    code.markChanged();
    EXPECT_TRUE(code.alwaysOn);
    for (int call = 0; call < 3; ++call)
        EXPECT_TRUE(code.takeChanged());
    // An active code answers true because taking the change does not clear the flag, not because
    // the answer is forced: once the flag is cleared by hand, the query gives false even with
    // alwaysOn set.
    code.changed = false;
    EXPECT_FALSE(code.takeChanged());
}

TEST(ShaderCodeTest, SetChannelStoresTheTextureAndRequestsARecompile)
{
    ShaderCode code;
    EXPECT_EQ(code.channels.size(), 8u);
    // Clears everything the call is expected to set or empty, so that the checks below cannot pass
    // on leftover state.
    code.recompileRequested = false;
    code.attemptedKeys = {5, 7};
    ShaderManager::instance().ShaderLayersDirty = false;

    const Shared<Texture> texture = someTexture();
    // The last of the eight channels, the highest valid index.
    code.setChannel(7, texture);
    EXPECT_EQ(code.channels[7].object, texture.object);
    EXPECT_TRUE(code.recompileRequested);
    EXPECT_TRUE(code.attemptedKeys.empty());
    EXPECT_TRUE(ShaderManager::instance().ShaderLayersDirty);
    ShaderManager::instance().ShaderLayersDirty = false;
}

TEST(ShaderCodeTest, ADestroyedCodeObjectLeavesEveryRegistryAndUserSet)
{
    ShaderIncludeManager& includes = ShaderIncludeManager::instance();
    includes.includes.emplace_back("float common();");
    ShaderCode reader;
    auto source = std::make_unique<ShaderCode>();
    // Linked in both directions, so the destruction has to clean up the other object's set and not
    // just its own.
    source->addDependent(&reader);
    reader.addDependent(source.get());
    includes.includes.back().users = {source.get(), &reader};
    // Kept as a key for the lookups after the object is gone; it is not dereferenced from there
    // on.
    ShaderCode* const gone = source.get();
    ASSERT_EQ(ShaderCode::registry().count(gone), 1u);

    source.reset();
    EXPECT_EQ(ShaderCode::registry().count(gone), 0u);
    EXPECT_EQ(reader.dependents().count(gone), 0u);
    EXPECT_EQ(includes.includes.back().users, std::set<ShaderCode*>{&reader});
    includes.includes.pop_back();
}

TEST(ShaderCodeTest, DependencyLinksSurviveCopiesAndDestructionOnEitherSide)
{
    ShaderCode layer;
    auto reader = std::make_unique<ShaderCode>();
    layer.addDependent(reader.get());
    {
        ShaderCode copy(layer);
        ShaderCode assigned;
        assigned = layer;
        EXPECT_EQ(copy.dependents(), layer.dependents());
        EXPECT_EQ(assigned.dependents(), layer.dependents());
        // The copies took over the link, so the reader's end must reach all three sets, not only
        // that of the layer it was first added to.
        reader.reset();
        EXPECT_TRUE(layer.dependents().empty());
        EXPECT_TRUE(copy.dependents().empty());
        EXPECT_TRUE(assigned.dependents().empty());
        reader = std::make_unique<ShaderCode>();
        copy.addDependent(reader.get());
    }
    // The copy is gone; the reader no longer names it, so destroying the reader touches nothing freed.
    reader.reset();
    EXPECT_TRUE(layer.dependents().empty());
}

TEST(ShaderCodeTest, ACopyIsRegisteredOnItsOwn)
{
    ShaderCode original;
    original.setChannel(2, someTexture());
    {
        ShaderCode copy(original);
        EXPECT_EQ(ShaderCode::registry().count(&copy), 1u);
        // The copy refers to the same texture object as the original.
        EXPECT_EQ(copy.channels[2].object, original.channels[2].object);
    }
    EXPECT_EQ(ShaderCode::registry().count(&original), 1u);
    ShaderManager::instance().ShaderLayersDirty = false;
}

// A scene load makes and drops code objects on its worker (a failed load, a retry, a tool replacing
// its object shader) while frames log test compiles, make code objects and walk the registry.
TEST(ShaderCodeTest, CodeObjectsMadeAndDroppedOnAWorkerLeaveTheSharedTablesConsistent)
{
    constexpr int WORKER_ROUNDS = 3000;
    ShaderIncludeManager& manager = ShaderIncludeManager::instance();
    {
        const std::lock_guard<std::mutex> lock(shaderCodeTablesMutex());
        manager.includes.emplace_back("float common();");
    }
    const size_t common = manager.includes.size() - 1;
    ShaderCode live;
    // Written straight into the member, which does not enter live among the include's users. The
    // copy below does enter itself, so at the end joined is the one user expected.
    live.includes = {ShaderIncludeManager::userIncludeKey(int32_t(common))};
    ShaderCode joined(live);
    // Baselines taken before the worker starts; the counts at the end are compared with them to
    // show that nothing stays behind.
    const size_t registered = ShaderCode::registry().size();
    const size_t logged = compileErrorTable().size();

    std::atomic<bool> workerDone{false};
    std::thread worker([&] {
        for (int round = 0; round < WORKER_ROUNDS; ++round) {
            ShaderCode loaded(joined);
            ShaderCode replaced;
            replaced = loaded;
        }
        workerDone = true;
    });
    int frames = 0;
    // At least one frame runs even if the worker is done first, so the checks in the loop are
    // never skipped.
    while (!workerDone || frames == 0) {
        ShaderCode layer;
        layer.takeIncludes(joined);
        size_t found = 0;
        {
            // As a test compile logs its stages.
            const std::lock_guard<std::mutex> lock(shaderCodeTablesMutex());
            // The number cycles through 0 to 3, so live gathers at most four log entries however
            // many frames run. Those of layer must disappear with it at the end of each frame.
            compileErrorTable()[{&layer, frames % 4}][Shader::FragmentStage] = "error";
            compileErrorTable()[{&live, frames % 4}][Shader::FragmentStage] = "error";
            for (ShaderCode* code : ShaderCode::registry())
                found += code == &live || code == &layer;
        }
        EXPECT_EQ(found, 2u);
        ++frames;
    }
    // After the join no other thread uses the tables, so the final counts are read without the
    // lock.
    worker.join();

    EXPECT_EQ(ShaderCode::registry().size(), registered);
    EXPECT_EQ(manager.includes[common].users, (std::set<ShaderCode*>{&joined}));
    // Two frames leave two entries for live, ten frames leave four.
    const size_t liveLogs = size_t(std::min(frames, 4));
    EXPECT_EQ(compileErrorTable().size(), logged + liveLogs);
    eraseCompileLogs(&live);
    {
        const std::lock_guard<std::mutex> lock(shaderCodeTablesMutex());
        manager.includes.pop_back();
    }
}

} // namespace
} // namespace tav
