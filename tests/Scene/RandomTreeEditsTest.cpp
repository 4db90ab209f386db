// Thousands of random tree edits of the scene (re-parenting, replacing, copying, deleting, adopting
// loaded tools, among plain tools, tool items and SDF groups with brackets), undos and redos: the
// tree stays sound after every step, every undo followed by a redo gives back the same tree, and
// undone to the start the tree equals the start.

#include "Scene/SceneEditFixtures.h"
#include "Scene/Tools/SDFTool/SDFToolFixtures.h"

#include "Scene/GroupedEdits.h"
#include "Scene/History/RecordingPause.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>

namespace tav::test {
namespace {

class RandomTreeEditsTest : public SceneEditTest {
protected:
    // A start tree: placed plain tools, an item tool, and an SDF group with nested brackets.
    void buildStartTree()
    {
        Tool* a = place(nullptr, transform(rotationZ(0.3), dvec3(1, 0, 0)));
        Tool* b = place(a, transform(scale(2, 1, 1), dvec3(0, 1, 0)), transform(rotationX(0.5), dvec3()));
        place(b, transform(scale(-1, 1, 1), dvec3(0, 0, 1)));
        place(nullptr, transform(dmat3(), dvec3(0, -2, 0)));
        sceneRoot()->addChild(new ArrayItem(newTool(elementOfKind(ElementKindMesh))));
        SDFTool* sdf = addSDFTool(sceneRoot(), SDF_NO_OPERATION, 0);
        SDFTool* opener = addSDFTool(sdf, SDF_ADD, 1, 2);
        addSDFTool(opener, SDF_SUB, 2, -1);
        addSDFTool(sdf, SDF_ADD, 3, 0);
        addSDFTool(sdf, SDF_SUB, 4, -1);
        history.clearCommands();
    }

    // Every tool of the scene but the root: children in pre-order, and the items of tool items.
    std::vector<Tool*> tools()
    {
        std::vector<Tool*> all;
        Scene::forEachTool(sceneRoot(), [&](Tool* tool) {
            if (tool != sceneRoot())
                all.push_back(tool);
            if (tool->hasItem() || tool->type() == Tool::TypeArray)
                if (Tool* item = static_cast<ToolItem*>(tool)->item)
                    all.push_back(item);
        });
        return all;
    }

    Tool* pick(const std::vector<Tool*>& from) { return from[random() % from.size()]; }
    bool chance(int inEvery) { return random() % unsigned(inEvery) == 0; }

    mat34 randomPlacement()
    {
        std::uniform_real_distribution<double> angle(-3.0, 3.0), offset(-2.0, 2.0);
        return transform(dmat3Multiply(rotationZ(angle(random)), rotationX(angle(random))),
                         dvec3(offset(random), offset(random), offset(random)));
    }

    Tool* newEditTool()
    {
        if (chance(2))
            return newSDFTool(chance(3) ? SDF_NO_OPERATION : SDF_ADD, int16_t(random() % 5));
        return newTool(chance(2) ? elementOfKind(ElementKindMesh) : Shared<Element>());
    }

    // A tool of the palette, outside the scene; like the palette it outlives the history.
    Tool* paletteTool()
    {
        RecordingPause pause;
        palette.emplace_back(newEditTool());
        palette.back()->addChild(newEditTool());
        return palette.back().get();
    }

    void adoptLoaded()
    {
        auto loaded = std::make_unique<Scene>();
        loaded->clearScene(false);
        {
            // The loader's tools are built with the history off, as a load does.
            RecordingPause pause;
            for (int i = 0, n = 1 + int(random() % 3); i < n; ++i)
                loaded->root->addChild(newEditTool())->addChild(newEditTool());
        }
        scene.adoptLoadedTools(std::move(loaded));
    }

    void step()
    {
        const std::vector<Tool*> all = tools();
        using Operation = std::pair<const char*, std::function<void()>>;
        const std::vector<Operation> edits = {
            {"change parent", [&] { scene.changeParent(pick(all), chance(4) ? nullptr : pick(all)); }},
            {"change parent", [&] { scene.changeParent(pick(all), pick(all)); }},
            {"replace", [&] { scene.replaceObject(pick(all), elementOfKind(ElementKindMesh)); }},
            {"copies",
             [&] {
                 std::vector<mat34> pivots(1 + random() % 3);
                 for (mat34& pivot : pivots)
                     pivot = randomPlacement();
                 history.openGroup("Add Objects", false);
                 Tool* source = chance(3) ? paletteTool() : pick(all);
                 scene.addToolCopies(pick(all), source, randomPlacement(), pivots);
                 history.closeGroup();
             }},
            {"delete", [&] { deleteObjectWithHistory(pick(all)); }},
            {"adopt", [&] { adoptLoaded(); }},
        };
        const std::vector<Operation> moves = {
            {"undo", [&] { history.moveTo(history.index - 1); }},
            {"undo", [&] { history.moveTo(history.index - 1); }},
            {"redo", [&] { history.moveTo(history.index + 1); }},
            {"undo and redo", [&] { undoAndRedo(); }},
        };
        const size_t choice = random() % (edits.size() + moves.size());
        const Operation& operation =
            choice < edits.size() ? (all.empty() ? edits[5] : edits[choice]) : moves[choice - edits.size()];
        trail.push_back(operation.first);
        operation.second();
    }

    void undoAndRedo()
    {
        if (!history.canUndo())
            return;
        const std::vector<ToolState> before = treeState(*sceneRoot());
        history.moveTo(history.index - 1);
        ASSERT_EQ(checkToolTree(*sceneRoot()), "") << where();
        history.moveTo(history.index + 1);
        EXPECT_EQ(treeState(*sceneRoot()), before) << where();
    }

    std::string where() const { return "seed " + std::to_string(seed) + ", after " + testing::PrintToString(trail); }

    std::vector<std::unique_ptr<Tool>> palette;
    unsigned seed = 0;
    std::mt19937 random;
    std::vector<std::string> trail;
};

TEST_F(RandomTreeEditsTest, TheTreeStaysSoundAndUndoesToItsStart)
{
    const int toolsOfEmptyScenes = Tool::COUNT;
    for (seed = 1; seed <= 25; ++seed) {
        random.seed(seed);
        trail.clear();
        buildStartTree();
        const std::vector<ToolState> start = treeState(*sceneRoot());
        for (int i = 0; i < 160 && !HasFailure(); ++i) {
            step();
            ASSERT_EQ(checkToolTree(*sceneRoot()), "") << where();
        }
        history.moveTo(-1);
        EXPECT_EQ(treeState(*sceneRoot()), start) << where();
        ASSERT_FALSE(HasFailure()) << where();
        // A new scene for the next seed: the tree first, then the history that names its tools.
        scene.clearScene(false);
        resetHistory();
        palette.clear();
        ASSERT_EQ(Tool::COUNT, toolsOfEmptyScenes) << where();
    }
}

} // namespace
} // namespace tav::test
