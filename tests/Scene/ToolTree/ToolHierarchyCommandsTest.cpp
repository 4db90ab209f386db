// The tool hierarchy commands, and which command owns a tool that is out of the scene.

#include "Scene/ToolTree/ToolHierarchyCommands.h"

#include "Scene/SceneFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tav::test {
namespace {

// Runs the commands that change the tool tree, some built by hand and some recorded by the
// history, and checks the tree that undo and redo leave behind. The ownership tests compare
// Tool::COUNT before and after a command leaves the history. A done deletion and an undone
// creation destroy their tool when they go, while an undone deletion and a done creation leave it
// to the scene. In moveTo, -1 is the state before the first step and 0 the state after it.
class ToolHierarchyCommandsTest : public SceneTest {
protected:
    // A new step that drops the redo tail.
    void pushOtherCommand() { history.pushCommand(std::make_unique<Command>()); }

    // Removes the tool inside the group "Delete Object".
    void removeInGroup(Tool* tool)
    {
        history.openGroup("Delete Object", false);
        tool->remove();
        history.closeGroup();
    }
};

TEST_F(ToolHierarchyCommandsTest, KindsAndNames)
{
    std::unique_ptr<Tool> a(newTool());
    std::unique_ptr<Tool> b(newTool());
    auto item = std::make_unique<ArrayItem>(nullptr);
    struct Case {
        std::unique_ptr<Command> command;
        int32_t kind;
        std::string name;
    };
    Case cases[] = {
        {std::make_unique<CommandObjectAddChild>(a.get(), b.get()), 11, "Add Child"},
        {std::make_unique<CommandObjectSubChild>(a.get(), b.get()), 12, "Sub Child"},
        {std::make_unique<CommandObjectSetItem>(item.get(), b.get()), 13, "Set Item"},
        {std::make_unique<CommandObjectRemItem>(item.get()), 16, "Rem Item"},
        {std::make_unique<CommandObjectSetPivot>(a.get(), mat34()), 17, "Set Pivot"},
        {std::make_unique<CommandObjectLink>(a.get(), b.get()), 19, "Link Objects"},
        {std::make_unique<CommandObjectUnlink>(a.get(), b.get()), 20, "Unlink Object"},
        // The two owners get tools of their own, which they destroy: the deletion while done, the
        // creation once undone (below).
        {std::make_unique<CommandObjectDelete>(newTool()), 23, "Object Delete"},
        {std::make_unique<CommandRegisterToolCreation>(newTool()), 2, "Register Tool Creation"},
    };
    for (Case& c : cases) {
        EXPECT_EQ(c.command->kind, c.kind) << c.name;
        EXPECT_EQ(c.command->name(), c.name);
        EXPECT_FALSE(c.command->mergeable) << c.name;
        EXPECT_FALSE(c.command->canMerge(c.command.get())) << c.name;
    }
    // The commands die with the array, and a creation destroys its tool only when undone, so
    // without this undo the tool of case 8 would be left with no owner. The index is a position in
    // the table above and must follow the registration if rows are added before it.
    cases[8].command->undo();
    expectSoundTree();
}

TEST_F(ToolHierarchyCommandsTest, UndoingAnAddedChildRestoresTheChildren)
{
    Tool* parent = addToRoot();
    Tool* first = parent->addChild(newTool());
    Tool* second = parent->addChild(newTool());
    std::unique_ptr<Tool> child(newTool());
    // With the creation forgotten, the adoption becomes the only step. moveTo(-1) then undoes just
    // that, and the unique_ptr is the child's only owner again.
    resetHistory();

    child->setParent(parent);
    expectSoundTree();
    // The reference points at the child while it leaves the tree, so the undo has to clear it as
    // well as detach the child.
    referenceTool = child.get();
    history.moveTo(-1);
    expectSoundTree();
    EXPECT_EQ(parent->children, (std::deque<Tool*>{first, second}));
    EXPECT_EQ(child->Parent, nullptr);
    EXPECT_EQ(referenceTool, nullptr);
}

TEST_F(ToolHierarchyCommandsTest, UndoOfAnAddedChildThatHasLeftChangesNothing)
{
    Tool* parent = addToRoot();
    Tool* other = addToRoot();
    Tool* child = newTool();
    CommandObjectAddChild add(parent, child);
    add.redo();
    expectSoundTree();
    // Empties the list without telling the command. The child then goes to other, and the undo
    // meets a parent that no longer holds it: it must not take the child from other, yet it still
    // ends as not done.
    parent->children.clear();
    other->addChild(child);
    expectSoundTree();
    add.undo();
    expectSoundTree();
    EXPECT_EQ(child->Parent, other);
    EXPECT_EQ(other->children, (std::deque<Tool*>{child}));
    EXPECT_FALSE(add.done);
}

TEST_F(ToolHierarchyCommandsTest, PivotUndoneAndRedoneTwiceEndsWithTheNewPivot)
{
    Tool* tool = addToRoot();
    resetHistory();
    mat34 newPivot;
    newPivot.setTranslation(dvec3(0, 0, 7));
    tool->setParentWithPivot(root.get(), newPivot); // same parent: only the pivot is recorded
    ASSERT_EQ(history.count(), 1);
    // Two rounds show that the command keeps the old and the new pivot apart. Each undo must give
    // the default pivot and each redo the translation by 7, which fails if the first round loses
    // one of the two values.
    for (int round = 0; round < 2; ++round) {
        history.moveTo(-1);
        expectSoundTree();
        EXPECT_EQ(tool->pivot, mat34());
        history.moveTo(0);
        expectSoundTree();
    }
    EXPECT_EQ(tool->pivot, newPivot);
}

TEST_F(ToolHierarchyCommandsTest, UnlinkUndoPutsTheToolBackAfterItsPredecessor)
{
    Tool* a = addToRoot();
    Tool* b = root->addChild(a->clone(false, mat34(), mat34()));
    Tool* c = root->addChild(a->clone(false, mat34(), mat34()));
    // Each copy enters the ring right after a, so the ring is a, c, b and the predecessor of b is
    // c. It has to be read before the unlink, since a tool alone in its ring is its own
    // predecessor.
    Tool* predecessor = b->linkPredecessor();
    CommandObjectUnlink unlink(b, predecessor);
    unlink.redo();
    expectSoundTree();
    EXPECT_TRUE(sameRing({a, c}));
    EXPECT_FALSE(b->isLinked());
    unlink.undo();
    expectSoundTree();
    EXPECT_TRUE(sameRing({a, b, c}));
    EXPECT_EQ(predecessor->linkNext, b);
}

// ---- ownership ---------------------------------------------------------------------------------

TEST_F(ToolHierarchyCommandsTest, ClearingADoneDeletionDestroysTheTool)
{
    Tool* tool = addToRoot();
    tool->addChild(newTool());
    expectSoundTree();
    resetHistory();
    const int alive = Tool::COUNT;
    // The tool and its child make two. Both stay alive while the deletion is in the history,
    // because an undo needs them, and go when the done commands are cleared: first alive, then
    // alive - 2.
    removeInGroup(tool);
    EXPECT_EQ(Tool::COUNT, alive);
    resetHistory();
    EXPECT_EQ(Tool::COUNT, alive - 2);
}

TEST_F(ToolHierarchyCommandsTest, AnUndoneDeletionDroppedWithTheRedoTailLeavesTheToolInTheScene)
{
    Tool* tool = addToRoot();
    resetHistory();
    const int alive = Tool::COUNT;
    removeInGroup(tool);
    history.moveTo(-1);
    expectSoundTree();
    // The new step drops the undone deletion. The undo has given the tool back to the root, so
    // destroying it here would leave a dangling pointer in root->children.
    pushOtherCommand();
    EXPECT_EQ(Tool::COUNT, alive);
    EXPECT_EQ(root->children, (std::deque<Tool*>{tool}));
}

TEST_F(ToolHierarchyCommandsTest, ClearingAnUndoneDeletionLeavesTheToolInTheScene)
{
    Tool* tool = addToRoot();
    resetHistory();
    removeInGroup(tool);
    history.moveTo(-1);
    expectSoundTree();
    const int alive = Tool::COUNT;
    // Clearing follows the same rule as dropping the redo tail: the deletion is undone, so the
    // count must not move.
    resetHistory();
    EXPECT_EQ(Tool::COUNT, alive);
    EXPECT_EQ(tool->Parent, root.get());
}

TEST_F(ToolHierarchyCommandsTest, ADeletionFallingOffTheLimitDestroysTheTool)
{
    Tool* tool = addToRoot();
    resetHistory();
    const int alive = Tool::COUNT;
    removeInGroup(tool);
    // The deletion is one step, so limit - 1 more fill the history exactly and the tool lives on.
    // The next push drops the oldest step, the done deletion, and the tool goes with it.
    for (int i = 1; i < History::limit; ++i)
        pushOtherCommand();
    EXPECT_EQ(Tool::COUNT, alive);
    pushOtherCommand();
    EXPECT_EQ(Tool::COUNT, alive - 1);
}

// Creation inside a user action: the group holds the creation and the adoption by the root.
class CreationOwnershipTest : public ToolHierarchyCommandsTest {
protected:
    void SetUp() override
    {
        ToolHierarchyCommandsTest::SetUp();
        // Counted before the creation, so alive + 1 means that the created tool exists and alive
        // that it is gone. The group makes creation and adoption one step, which moveTo(-1) undoes
        // together.
        alive = Tool::COUNT;
        history.openGroup("Add Objects", false);
        created = addToRoot();
        history.closeGroup();
    }

    int alive = 0;
    Tool* created = nullptr;
};

TEST_F(CreationOwnershipTest, AnUndoneCreationDroppedWithTheRedoTailDestroysTheTool)
{
    history.moveTo(-1);
    expectSoundTree();
    EXPECT_TRUE(root->children.empty());
    // Out of the root, the tool is still held by its undone creation, ready for a redo.
    EXPECT_EQ(Tool::COUNT, alive + 1);
    pushOtherCommand();
    EXPECT_EQ(Tool::COUNT, alive);
}

TEST_F(CreationOwnershipTest, ClearingAnUndoneCreationDestroysTheTool)
{
    history.moveTo(-1);
    expectSoundTree();
    resetHistory();
    EXPECT_EQ(Tool::COUNT, alive);
}

TEST_F(CreationOwnershipTest, ClearingADoneCreationLeavesTheToolToTheScene)
{
    resetHistory();
    EXPECT_EQ(Tool::COUNT, alive + 1);
    EXPECT_EQ(root->children, (std::deque<Tool*>{created}));
}

TEST_F(CreationOwnershipTest, RedoOfTheCreationGivesTheToolBackToTheScene)
{
    history.moveTo(-1);
    expectSoundTree();
    history.moveTo(0);
    expectSoundTree();
    EXPECT_EQ(root->children, (std::deque<Tool*>{created}));
    // After the redo the creation is done again, so clearing it must no longer destroy the tool.
    resetHistory();
    EXPECT_EQ(Tool::COUNT, alive + 1);
}

TEST_F(CreationOwnershipTest, CreatedThenDeletedThenBothUndoneAndDropped)
{
    removeInGroup(created);
    // Undoes step 1, the deletion, and step 0, the creation. Both commands name the same tool, but
    // only the undone creation may destroy it, so clearing takes the count from alive + 1 to alive
    // and no lower.
    history.moveTo(-1);
    expectSoundTree();
    EXPECT_EQ(Tool::COUNT, alive + 1);
    resetHistory();
    EXPECT_EQ(Tool::COUNT, alive);
}

TEST_F(ToolHierarchyCommandsTest, WithRecordingOffACreationLeavesTheToolAloneAndADeletionDestroysIt)
{
    history.recording = false;
    const int alive = Tool::COUNT;
    Tool* tool = addToRoot();
    EXPECT_EQ(history.count(), 0);
    EXPECT_EQ(Tool::COUNT, alive + 1);
    // With no command to hold it, the tool is destroyed inside remove. The pointer dangles from
    // here on, so only the count and the root's list are checked.
    tool->remove();
    expectSoundTree();
    EXPECT_EQ(Tool::COUNT, alive);
    EXPECT_TRUE(root->children.empty());
    history.recording = true;
}

// A temporary tool destroyed by its maker: its creation command forgets it rather than destroy it a
// second time when it leaves the history undone.
TEST_F(ToolHierarchyCommandsTest, ATemporaryToolDestroyedDirectlyIsForgottenByItsCreation)
{
    delete newTool();
    ASSERT_EQ(history.count(), 1);
    // The static_cast checks nothing, so this relies on the creation being the first member of the
    // only step.
    auto* creation = static_cast<ToolOwnerCommand*>(member(0, 0));
    EXPECT_EQ(creation->tool(), nullptr);
    history.moveTo(-1);
    expectSoundTree();
    pushOtherCommand();
    // The push dropped the undone creation and took its place, so the count is 1 again.
    EXPECT_EQ(history.count(), 1);
}

} // namespace
} // namespace tav::test
