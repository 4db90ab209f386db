// Tree edits, undo, redo, dropped redo tails, the history limit and clearing in random orders.
// Whatever the order, every tool must be owned exactly once (the sanitizers report a leak, a double
// free or a use after free), the tree and the link rings must stay consistent, and an undo followed
// by a redo must give back exactly the tree it started from.

#include "Scene/SceneFixtures.h"
#include "Scene/ToolTree/ToolTreeCheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace tav::test {
namespace {

class ToolHistoryOrdersTest : public SceneTest {
protected:
    // Every tool below the root, in pre-order.
    std::vector<Tool*> treeTools()
    {
        std::vector<Tool*> tools;
        collect(root.get(), tools);
        return tools;
    }

    void collect(Tool* parent, std::vector<Tool*>& tools)
    {
        for (Tool* child : parent->children) {
            tools.push_back(child);
            collect(child, tools);
        }
    }

    // Per tool in pre-order: id, parent id, next ring member's id.
    using Snapshot = std::vector<std::tuple<int, int, int>>;
    Snapshot snapshot()
    {
        abortOnBrokenTree();
        Snapshot state;
        for (Tool* tool : treeTools())
            state.emplace_back(tool->id, tool->Parent->id, tool->linkNext->id);
        return state;
    }

    // A broken tree cannot be walked by anything, the destructors included: the test reports where
    // it went wrong and stops the program.
    void abortOnBrokenTree()
    {
        const std::string broken = checkToolTree(*root);
        if (broken.empty())
            return;
        std::fprintf(stderr, "%s: %s\n", broken.c_str(), where().c_str());
        std::abort();
    }

    std::string where() const { return "seed " + std::to_string(seed) + ", after " + testing::PrintToString(trail); }

    Tool* pick(const std::vector<Tool*>& tools) { return tools[random() % tools.size()]; }
    bool coin() { return random() % 2 == 0; }

    void inGroup(const char* label, const std::function<void()>& edit)
    {
        history.openGroup(label, false);
        edit();
        history.closeGroup();
    }

    // One random step: an edit of the tree (on a non-empty tree) or a move through the history.
    void step()
    {
        const std::vector<Tool*> tools = treeTools();
        using Operation = std::pair<const char*, std::function<void()>>;
        const std::vector<Operation> edits = {
            {"add",
             [&] { inGroup("Add Objects", [&] { pick(tools)->addChild(newTool(elementOfKind(ElementKindMesh))); }); }},
            {"clone", [&] { inGroup("Clone", [&] { root->addChild(pick(tools)->clone(coin(), mat34(), mat34())); }); }},
            {"duplicate", [&] { inGroup("Duplicate", [&] { root->addChild(pick(tools)->duplicate(coin())); }); }},
            {"remove", [&] { inGroup("Delete Object", [&] { pick(tools)->remove(); }); }},
            {"link", [&] { inGroup("Link", [&] { pick(tools)->link(pick(tools)); }); }},
            {"unlink", [&] { inGroup("Unlink", [&] { pick(tools)->unlink(coin()); }); }},
            {"reparent", [&] { reparent(pick(tools), coin() ? root.get() : pick(tools)); }},
        };
        // Undo comes twice, so that the walks go deep into the history.
        const std::vector<Operation> moves = {
            {"create", [&] { inGroup("Add Objects", [&] { root->addChild(newTool()); }); }},
            {"undo", [&] { history.moveTo(history.index - 1); }},
            {"undo", [&] { history.moveTo(history.index - 1); }},
            {"redo", [&] { history.moveTo(history.index + 1); }},
            {"undo and redo", [&] { undoAndRedo(); }},
            {"cancel", [&] { history.undo(); }},
            {"clear",
             [&] {
                 history.clear();
                 history.enabled = true;
             }},
            {"fill",
             [&] {
                 // Now and then: pushes the oldest steps off the limit.
                 if (random() % 8 != 0)
                     return;
                 for (int i = 0; i < History::limit; ++i)
                     history.pushCommand(std::make_unique<Command>());
             }},
        };
        const size_t choice = random() % (edits.size() + moves.size());
        const Operation& operation =
            choice < edits.size() ? (tools.empty() ? moves[0] : edits[choice]) : moves[choice - edits.size()];
        trail.push_back(operation.first);
        operation.second();
    }

    // Moves tool under a new parent outside its subtree, as "Set Parent" does.
    void reparent(Tool* tool, Tool* parent)
    {
        for (Tool* ancestor = parent; ancestor; ancestor = ancestor->Parent)
            if (ancestor == tool)
                return;
        inGroup("Set Parent", [&] {
            tool->detachFromParent();
            tool->setParentWithPivot(parent, mat34());
        });
    }

    void undoAndRedo()
    {
        if (!history.canUndo())
            return;
        const Snapshot before = snapshot();
        history.moveTo(history.index - 1);
        history.moveTo(history.index + 1);
        EXPECT_EQ(snapshot(), before);
    }

    unsigned seed = 0;
    std::mt19937 random;
    std::vector<std::string> trail; // the operations of this seed so far
};

TEST_F(ToolHistoryOrdersTest, EveryToolIsOwnedOnceAndUndoRedoRestoresTheTree)
{
    for (seed = 1; seed <= 200; ++seed) {
        random.seed(seed);
        trail.clear();
        for (int i = 0; i < 200 && !HasFailure(); ++i) {
            step();
            abortOnBrokenTree();
        }
        // As for a new scene: the tree goes first, while the history still names its tools.
        root = std::make_unique<Root>();
        resetHistory();
        ASSERT_EQ(Tool::COUNT, toolsAtStart + 1) << where();
        ASSERT_FALSE(HasFailure()) << where();
    }
}

} // namespace
} // namespace tav::test
