// The physics chunk and records in whole scene files: a running hinge scene, and one never run,
// saved, loaded and saved again give the same bytes and go back to their starts at a reset; the chunk's exclusion pairs
// name only written rigid bodies, sorted; its options are read from the files that hold them; and a
// damaged chunk is skipped with a warning.

#include "Scene/File/SceneFileFixtures.h"

#include "Scene/File/OptionChunks.h"
#include "Scene/File/PendingPayloads.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/PhysicsWorldReset.h"
#include "Scene/ScenePhysics.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"
#include "Support/ByteWriter.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <sstream>

namespace tav::test {
namespace {

class PhysicsSceneFileTest : public SceneFileTest {
protected:
    void SetUp() override
    {
        SceneFileTest::SetUp();
        physics.createWorld();
    }
    void TearDown() override
    {
        resetPhysicsWorld(physics);
        SceneFileTest::TearDown();
    }

    static RigidBody* addBody(Scene& scene, const dvec3& at, bool isStatic)
    {
        auto* body = new RigidBody(ShapeBox, isStatic, 1.0f, Shared<Element>(), translationTransform(at), mat34(),
                                   Material());
        scene.root->addChild(body);
        return body;
    }

    static Constraint* addEnd(Tool* parent, const dvec3& at, bool reference)
    {
        auto* end = new Constraint(JointHinge, mat34());
        end->pivot = translationTransform(at);
        end->primary = reference;
        parent->addChild(end);
        return end;
    }

    // The physics chunk of a load read into the program's world, as the finishing step does.
    static void finishLoad(LoadedScene& loaded) { applyLoadedPhysics(toolsInFileOrder(*loaded.scene)); }

    // A load of a physics chunk alone, of the given version, over the tools.
    void loadChunk(int32_t version, const std::string& body, const std::vector<Tool*>& tools)
    {
        const int32_t saved = sceneFileVersion;
        sceneFileVersion = version;
        FileInput in(QByteArray::fromStdString(body));
        physics.load(in, tools);
        sceneFileVersion = saved;
    }

    ScenePhysics& physics = ScenePhysics::instance();
};

TEST_F(PhysicsSceneFileTest, ARunningHingeSceneSavesLoadsAndSavesAgainTheSame)
{
    auto scene = newScene();
    RigidBody* anchor = addBody(*scene, dvec3(0, 0, 0), true);
    RigidBody* box = addBody(*scene, dvec3(1.5, 0, 0), false);
    RigidBody* loose = addBody(*scene, dvec3(5, 0, 0), false);
    Constraint* onAnchor = addEnd(anchor, dvec3(0.75, 0, 0), true);
    Constraint* onBox = addEnd(box, dvec3(-0.75, 0, 0), false);
    onAnchor->target = onBox;
    onBox->target = onAnchor;
    onAnchor->params()->limits[2] = ConstraintLimit{true, -45.0f, 30.0f};
    onAnchor->params()->motors[2] = ConstraintMotor{true, false, 2.0f, 7, 300.0f, false};
    physics.addExclusion(loose, box, false);
    physics.addExclusion(anchor, box, false);
    physics.speed = 1.5f;
    for (int i = 0; i < 30; ++i)
        scene->stepPhysics(1.0 / 60.0);
    ASSERT_EQ(physics.Constraints.size(), 1u);
    ASSERT_NE(box->pivot, mat34()) << "the box has swung";

    const Bytes first = saveBytes(*scene);
    writeFileBytes(path("hinge.tvs"), first);
    LoadedScene loaded = loadFile(path("hinge.tvs"));
    ASSERT_EQ(loaded.result, LoadResult::Loaded);
    finishLoad(loaded);
    EXPECT_EQ(physics.exclusions.size(), 4u) << "the loaded pairs beside the first scene's";
    EXPECT_EQ(saveBytes(*loaded.scene), first) << "only the pairs of the written tools, in the same order";

    const auto& tops = loaded.scene->root->children;
    ASSERT_EQ(tops.size(), 3u);
    auto* loadedAnchor = static_cast<RigidBody*>(tops[0]);
    auto* loadedBox = static_cast<RigidBody*>(tops[1]);
    ASSERT_TRUE(loadedAnchor->isRigidBody() && loadedBox->isRigidBody());
    auto* loadedEnd = static_cast<Constraint*>(loadedBox->children.at(0));
    ASSERT_TRUE(loadedEnd->partner());
    EXPECT_EQ(loadedEnd->partner()->Parent, loadedAnchor);
    EXPECT_EQ(loadedEnd->jointParams().limits[2].lower, -45.0f);
    EXPECT_EQ(loadedEnd->jointParams().motors[2].controlInput, 7);
    EXPECT_TRUE(physics.hasExclusion(loadedAnchor, loadedBox));
    EXPECT_EQ(physics.speed, 1.5f);

    loaded.scene->resetPhysics();
    EXPECT_EQ(loadedBox->transform, translationTransform(dvec3(1.5, 0, 0)));
    EXPECT_EQ(loadedBox->pivot, mat34());
    EXPECT_EQ(loadedEnd->pivot, translationTransform(dvec3(-0.75, 0, 0)));
}

// A scene never simulated keeps its starts unset through any number of saves and loads: the
// second save gives the first one's bytes, and a Reset after a later load goes back to where that
// load's first run started, not to where the bodies stood when the file was first loaded.
TEST_F(PhysicsSceneFileTest, ANeverSimulatedSceneSavesLoadsAndSavesAgainTheSameWithItsStartsUnset)
{
    auto scene = newScene();
    RigidBody* anchor = addBody(*scene, dvec3(0, 0, 0), true);
    RigidBody* box = addBody(*scene, dvec3(1.5, 2, 0), false);
    Constraint* onAnchor = addEnd(anchor, dvec3(0.75, 0, 0), true);
    Constraint* onBox = addEnd(box, dvec3(-0.75, 0, 0), false);
    onAnchor->target = onBox;
    onBox->target = onAnchor;

    const Bytes first = saveBytes(*scene);
    writeFileBytes(path("never-run.tvs"), first);
    LoadedScene once = loadFile(path("never-run.tvs"));
    ASSERT_EQ(once.result, LoadResult::Loaded);
    finishLoad(once);
    const Bytes second = saveBytes(*once.scene);
    EXPECT_EQ(second, first);

    writeFileBytes(path("never-run-again.tvs"), second);
    LoadedScene twice = loadFile(path("never-run-again.tvs"));
    ASSERT_EQ(twice.result, LoadResult::Loaded);
    finishLoad(twice);
    const auto& tops = twice.scene->root->children;
    ASSERT_EQ(tops.size(), 2u);
    auto* loadedBox = static_cast<RigidBody*>(tops[1]);
    auto* loadedEnd = static_cast<Constraint*>(loadedBox->children.at(0));
    EXPECT_TRUE(loadedBox->startUnset);
    EXPECT_TRUE(loadedEnd->startUnset);

    // The user moves the box before the first run; Reset brings it back there.
    const mat34 moved = translationTransform(dvec3(1.5, 3, 0));
    loadedBox->transform = moved;
    for (int i = 0; i < 30; ++i)
        twice.scene->stepPhysics(1.0 / 60.0);
    ASSERT_NE(loadedBox->pivot, mat34()) << "the box has swung";
    twice.scene->resetPhysics();
    EXPECT_EQ(loadedBox->transform, moved);
    EXPECT_EQ(loadedBox->pivot, mat34());
}

TEST_F(PhysicsSceneFileTest, TheChunkReadsItsOptionsOnlyFromTheFilesThatHoldThem)
{
    const std::string options = ByteWriter().i32(0).f32(0.5f).vec(vec3(1, 2, 3)).u8(0).f32(-4.0f).bytes();
    loadChunk(20240614, options, {});
    EXPECT_EQ(physics.speed, 1.0f) << "before 20240704 the options are not read";
    EXPECT_EQ(physics.groundHeight, -10.0f);
    loadChunk(20240704, options, {});
    EXPECT_EQ(physics.speed, 0.5f);
    EXPECT_EQ(physics.gravity, vec3(1, 2, 3));
    EXPECT_FALSE(physics.groundEnabled);
    EXPECT_EQ(physics.groundHeight, -4.0f);

    physics.speed = 1.0f;
    loadChunk(20240614, ByteWriter().i32(0).bytes(), {});
    loadChunk(20240704, ByteWriter().i32(0).bytes(), {});
    EXPECT_EQ(physics.speed, 1.0f) << "a 4-byte chunk changes nothing";
    EXPECT_TRUE(physics.exclusions.empty());
}

TEST_F(PhysicsSceneFileTest, PairsNamingNoLoadedRigidBodyAreSkipped)
{
    auto scene = newScene();
    RigidBody* a = addBody(*scene, dvec3(), false);
    RigidBody* b = addBody(*scene, dvec3(2, 0, 0), false);
    Tool* plain = scene->root->addChild(new Tool(Shared<Element>(), mat34(), mat34(), Material()));
    const std::vector<Tool*> tools = {a, b, plain, nullptr};
    const std::string pairs = ByteWriter()
                                  .i32(5)
                                  .i32(0)
                                  .i32(2) // a plain tool
                                  .i32(-1)
                                  .i32(1) // outside the list
                                  .i32(0)
                                  .i32(9)
                                  .i32(3)
                                  .i32(0) // a record not kept
                                  .i32(1)
                                  .i32(0)
                                  .bytes();
    LogCapture log;
    loadChunk(20240614, pairs, tools);
    EXPECT_EQ(physics.exclusions.size(), 1u);
    EXPECT_TRUE(physics.hasExclusion(a, b));
    EXPECT_EQ(log.count("Skipped 1 collision exclusions that name no rigid body"), 1);

    // A count the chunk cannot hold reads no pair.
    physics.exclusions.clear();
    loadChunk(20240704, ByteWriter().i32(1000).i32(0).i32(1).bytes(), tools);
    EXPECT_TRUE(physics.exclusions.empty());
    EXPECT_EQ(log.count("Physics chunk damaged: collision exclusions skipped"), 1);
}

// Pairs are written by their places in the file, lower place first, sorted; a pair with a tool the
// file does not hold is not written.
TEST_F(PhysicsSceneFileTest, SavedPairsNameOnlyWrittenToolsInOrder)
{
    auto scene = newScene();
    RigidBody* a = addBody(*scene, dvec3(), false);
    RigidBody* b = addBody(*scene, dvec3(2, 0, 0), false);
    RigidBody* c = addBody(*scene, dvec3(4, 0, 0), false);
    RigidBody outside(ShapeBox, false, 1.0f, Shared<Element>(), mat34(), mat34(), Material());
    physics.addExclusion(c, a, false);
    physics.addExclusion(b, a, false);
    physics.addExclusion(c, &outside, false);
    std::ostringstream out;
    a->streamIndex = 0;
    b->streamIndex = 1;
    c->streamIndex = 2;
    outside.streamIndex = 1;
    physics.save(out, {a, b, c});
    EXPECT_EQ(out.str(), ByteWriter()
                             .i32(2)
                             .i32(0)
                             .i32(1)
                             .i32(0)
                             .i32(2)
                             .f32(1.0f)
                             .vec(vec3(0, -10, 0))
                             .u8(1)
                             .f32(-10.0f)
                             .bytes());
}

} // namespace
} // namespace tav::test
