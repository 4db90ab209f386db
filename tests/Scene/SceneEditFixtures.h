#pragma once

// The fixture of the scene-edit tests: a scene with a root (the edits are the scene's operations),
// detached and of its own unless a test asks for the program's scene, placed tools, and the check
// that an edit is one history step that undoes to the tree before it and redoes to the tree after
// it.

#include "Scene/SceneFixtures.h"
#include "Scene/ToolTreeState.h"

#include "Math/TransformFixtures.h"
#include "Scene/Scene.h"

#include <functional>
#include <string>

namespace tav::test {

inline void expectNearMatrix(const mat34& actual, const mat34& expected, const std::string& what)
{
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-9) << what << ", element " << i;
}

class SceneEditTest : public SceneTest {
protected:
    SceneEditTest() : scene(ownScene) {}
    explicit SceneEditTest(Scene& target) : scene(target) {}

    void SetUp() override
    {
        // An earlier test may have left the scene with a root, which is a tool: it goes before the
        // counts are taken, as the tear-down leaves the scene without one.
        scene.clearScene(true);
        SceneTest::SetUp();
        scene.clearScene(false);
    }

    void TearDown() override
    {
        // As for a new scene: the tree goes first, while the history still names its tools.
        scene.clearScene(true);
        SceneTest::TearDown();
    }

    Tool* sceneRoot() const { return scene.root.get(); }

    // A plain tool with the given placement under parent (the scene root for null).
    Tool* place(Tool* parent, const mat34& transform, const mat34& pivot = mat34())
    {
        Tool* tool = new Tool(Shared<Element>(), transform, pivot, Material());
        return (parent ? parent : sceneRoot())->addChild(tool);
    }

    // Runs the edit, which must make exactly one history step, with the tree sound before and after;
    // then undoes and redoes that step, which must give back the tree before and the tree after.
    void expectOneStepThatUndoes(const std::function<void()>& edit, const std::string& what)
    {
        ASSERT_EQ(checkToolTree(*sceneRoot()), "") << what;
        const std::vector<ToolState> before = treeState(*sceneRoot());
        const int step = history.index + 1;
        edit();
        EXPECT_EQ(history.index, step) << what;
        EXPECT_EQ(history.count(), step + 1) << what;
        ASSERT_EQ(checkToolTree(*sceneRoot()), "") << what;
        const std::vector<ToolState> after = treeState(*sceneRoot());
        history.moveTo(history.index - 1);
        EXPECT_EQ(checkToolTree(*sceneRoot()), "") << what;
        EXPECT_EQ(treeState(*sceneRoot()), before) << what << ", undone";
        history.moveTo(history.index + 1);
        EXPECT_EQ(checkToolTree(*sceneRoot()), "") << what;
        EXPECT_EQ(treeState(*sceneRoot()), after) << what << ", redone";
    }

    Scene ownScene;
    Scene& scene;
};

} // namespace tav::test
