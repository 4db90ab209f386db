// Parents, children, items and the recorded removal of subtrees.

#include "Scene/ToolTree/Tool.h"

#include "Scene/SceneFixtures.h"
#include "Scene/ToolTree/ToolHierarchyCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tav::test {
namespace {

// Moves tools between parents, item slots and link rings, and compares the pointers in the tree
// with the commands the history recorded and, where tools are removed, with Tool::COUNT. Tests
// that read entry(0) reset the history after their setup, so that creation steps do not shift the
// positions. SubtreeRemovalTest removes a nested subtree whose top is linked; undo must bring back
// the same tool objects, which the delete commands keep alive in the meantime.
class ToolHierarchyTest : public SceneTest {
protected:
    // The kinds of the members of the group at top-level position i.
    std::vector<int32_t> memberKinds(int i) const
    {
        std::vector<int32_t> kinds;
        // The cast is unchecked, so position i must hold a group; with a single command there the
        // behaviour is undefined.
        for (const auto& command : static_cast<SuperCommand*>(entry(i))->commands)
            kinds.push_back(command->kind);
        return kinds;
    }
};

TEST_F(ToolHierarchyTest, SetParentAppendsAndCopiesTheParentSelection)
{
    struct Case {
        bool parentSelected;
        bool childSelected;
    };
    // The child takes the parent's flag whatever its own was: a selected child under an unselected
    // parent ends unselected.
    for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << c.parentSelected << c.childSelected);
        Tool* parent = addToRoot();
        parent->addChild(newTool());
        expectSoundTree();
        parent->setSelectedFlag(c.parentSelected);
        std::unique_ptr<Tool> child(newTool());
        child->setSelectedFlag(c.childSelected);
        resetHistory();

        child->setParent(parent);
        expectSoundTree();
        EXPECT_EQ(child->Parent, parent);
        EXPECT_EQ(parent->children.back(), child.get());
        EXPECT_EQ(child->isSelected(), c.parentSelected);
        ASSERT_EQ(history.count(), 1);
        EXPECT_EQ(entry(0)->kind, CommandObjectAddChild::Kind);
        // The parent already has one child, so the new one is appended at index 1.
        EXPECT_EQ(static_cast<CommandObjectAddChild*>(entry(0))->index, 1);
        // The tree owns the child from its adoption on, so the unique_ptr has to let go or the
        // tool would be destroyed twice.
        child.release();
    }
}

TEST_F(ToolHierarchyTest, SetParentToTheCurrentParentRecordsNothing)
{
    Tool* tool = addToRoot();
    resetHistory();
    // The tool must be neither listed a second time nor given a step that undoes nothing: the list
    // keeps its size of 1 and the history stays empty.
    tool->setParent(root.get());
    expectSoundTree();
    EXPECT_EQ(history.count(), 0);
    EXPECT_EQ(root->children.size(), 1u);
}

TEST_F(ToolHierarchyTest, SetParentWithPivotRecordsThePivotFirst)
{
    std::unique_ptr<Tool> tool(newTool());
    mat34 newPivot;
    newPivot.setTranslation(dvec3(1, 2, 3));
    history.openGroup("Set Parent", false);
    tool->setParentWithPivot(root.get(), newPivot);
    expectSoundTree();
    history.closeGroup();
    Tool* child = tool.release();

    // The tool was created outside the group, which makes the creation step 0 and the group step
    // 1. moveTo(0) below therefore undoes the pivot and the adoption but keeps the creation done.
    EXPECT_EQ(memberKinds(1), (std::vector<int32_t>{CommandObjectSetPivot::Kind, CommandObjectAddChild::Kind}));
    EXPECT_EQ(child->pivot, newPivot);
    history.moveTo(0);
    expectSoundTree();
    EXPECT_EQ(child->pivot, mat34());
    EXPECT_EQ(child->Parent, nullptr);
    EXPECT_TRUE(root->children.empty());
    history.moveTo(1);
    expectSoundTree();
    EXPECT_EQ(child->pivot, newPivot);
    EXPECT_EQ(child->Parent, root.get());
}

TEST_F(ToolHierarchyTest, DetachWithoutParentAnswersNullAndRecordsNothing)
{
    std::unique_ptr<Tool> tool(newTool());
    resetHistory();
    // There is no list to leave, so there is also nothing for an undo to restore.
    EXPECT_EQ(tool->detachFromParent(), nullptr);
    EXPECT_EQ(history.count(), 0);
}

TEST_F(ToolHierarchyTest, DetachingTheMiddleChildAndUndoingPutsItBackInTheMiddle)
{
    Tool* first = addToRoot();
    Tool* middle = addToRoot();
    Tool* last = addToRoot();
    // The middle tool is the reference tool when it leaves, so detaching must also clear that
    // pointer.
    referenceTool = middle;
    resetHistory();

    EXPECT_EQ(root->removeChild(middle), middle);
    EXPECT_EQ(root->children, (std::deque<Tool*>{first, last}));
    EXPECT_EQ(middle->Parent, nullptr);
    EXPECT_FALSE(middle->isInParentList());
    EXPECT_EQ(referenceTool, nullptr);
    // The command remembers where the child stood. Inserting at 1 turns {first, last} back into
    // {first, middle, last}, while appending would change the order.
    EXPECT_EQ(static_cast<CommandObjectSubChild*>(entry(0))->index, 1);

    history.moveTo(-1);
    expectSoundTree();
    EXPECT_EQ(root->children, (std::deque<Tool*>{first, middle, last}));
    EXPECT_EQ(middle->Parent, root.get());
    EXPECT_TRUE(middle->isInParentList());
}

TEST_F(ToolHierarchyTest, SetChildIsNotRecorded)
{
    Tool* parent = addToRoot();
    // Makes one null slot at index 0, which setChild then fills.
    parent->children.resize(1);
    std::unique_ptr<Tool> child(newTool());
    resetHistory();
    parent->setChild(0, child.get());
    expectSoundTree();
    EXPECT_EQ(child->Parent, parent);
    // The comparison also hands the child over to the tree: release is evaluated once and returns
    // the pointer it gives up.
    EXPECT_EQ(parent->children[0], child.release());
    EXPECT_EQ(history.count(), 0);
}

// root → parent → {a, b → {grandchild}}, with parent linked to an outside copy.
class SubtreeRemovalTest : public ToolHierarchyTest {
protected:
    void SetUp() override
    {
        ToolHierarchyTest::SetUp();
        parent = addToRoot();
        a = parent->addChild(newTool());
        b = parent->addChild(newTool());
        grandchild = b->addChild(newTool());
        outside = root->addChild(parent->clone(false, mat34(), mat34()));
        // The tools now belong to the tree alone, and the removal that follows becomes step 0.
        resetHistory();
    }

    void removeParent()
    {
        history.openGroup("Delete Object", false);
        parent->remove();
        history.closeGroup();
    }

    // Compares with the pointers kept by SetUp, so it passes only if undo brings back the same
    // objects and not copies of them. Lists and Parent pointers are checked separately, since one
    // could be restored without the other.
    void expectOriginalTree() const
    {
        EXPECT_EQ(root->children, (std::deque<Tool*>{parent, outside}));
        EXPECT_EQ(parent->children, (std::deque<Tool*>{a, b}));
        EXPECT_EQ(b->children, (std::deque<Tool*>{grandchild}));
        EXPECT_EQ(parent->Parent, root.get());
        EXPECT_EQ(a->Parent, parent);
        EXPECT_EQ(grandchild->Parent, b);
        EXPECT_TRUE(sameRing({parent, outside}));
    }

    // Reads the removed tools, so the removal must have been recorded and still be in the history.
    // The delete commands then keep all four alive, each detached and without children.
    void expectRemoved() const
    {
        EXPECT_EQ(root->children, (std::deque<Tool*>{outside}));
        for (Tool* tool : {parent, a, b, grandchild}) {
            EXPECT_EQ(tool->Parent, nullptr);
            EXPECT_TRUE(tool->children.empty());
        }
        // A ring of two breaks up when one member leaves, so outside is unlinked as well.
        EXPECT_FALSE(outside->isLinked());
        EXPECT_FALSE(parent->isLinked());
    }

    Tool* parent = nullptr;
    Tool* a = nullptr;
    Tool* b = nullptr;
    Tool* grandchild = nullptr;
    Tool* outside = nullptr;
};

TEST_F(SubtreeRemovalTest, RemovalRecordsFromTheLeavesUpWithOneDeletePerTool)
{
    removeParent();
    expectRemoved();
    ASSERT_EQ(history.count(), 1);
    const int32_t unlink = CommandObjectUnlink::Kind, sub = CommandObjectSubChild::Kind,
                  del = CommandObjectDelete::Kind;
    // One unlink, as only parent has a ring partner, plus four detaches and four deletes, one pair
    // per tool. Counting from 0, member 4 deletes grandchild and member 8 deletes parent, so the
    // deepest tool comes first and the top of the subtree last.
    EXPECT_EQ(memberKinds(0), (std::vector<int32_t>{unlink, sub, sub, sub, del, del, sub, del, del}));
    EXPECT_EQ(static_cast<ToolOwnerCommand*>(member(0, 4))->tool(), grandchild);
    EXPECT_EQ(static_cast<ToolOwnerCommand*>(member(0, 8))->tool(), parent);
}

TEST_F(SubtreeRemovalTest, UndoRestoresTheSubtreeAndRedoRemovesItAgain)
{
    removeParent();
    history.moveTo(-1);
    expectSoundTree();
    expectOriginalTree();
    history.moveTo(0);
    expectSoundTree();
    expectRemoved();
    // A second undo shows that the redo left the commands able to restore the tree once more.
    history.moveTo(-1);
    expectSoundTree();
    expectOriginalTree();
}

TEST_F(SubtreeRemovalTest, WithRecordingOffTheSubtreeIsDestroyedAtOnce)
{
    const int alive = Tool::COUNT;
    history.recording = false;
    parent->remove();
    expectSoundTree();
    history.recording = true;
    // The four are parent, a, b and grandchild. They are destroyed inside remove, so
    // expectRemoved, which reads them, cannot be used here.
    EXPECT_EQ(Tool::COUNT, alive - 4);
    EXPECT_EQ(root->children, (std::deque<Tool*>{outside}));
    EXPECT_FALSE(outside->isLinked());
    EXPECT_EQ(history.count(), 0);
}

TEST_F(ToolHierarchyTest, DetachingAnItemRecordsItsRemovalFromTheToolItem)
{
    Tool* item = newTool();
    auto* array = static_cast<ArrayItem*>(root->addChild(new ArrayItem(item)));
    expectSoundTree();
    // An item has the array as its Parent but sits in the item slot, not in children. Detaching
    // must therefore clear the slot and record a RemItem instead of a SubChild.
    EXPECT_EQ(item->Parent, array);
    EXPECT_TRUE(array->isItem(item));
    EXPECT_TRUE(array->children.empty());
    resetHistory();

    item->detachFromParent();
    expectSoundTree();
    EXPECT_EQ(array->item, nullptr);
    EXPECT_EQ(item->Parent, nullptr);
    EXPECT_EQ(entry(0)->kind, CommandObjectRemItem::Kind);
    history.moveTo(-1);
    expectSoundTree();
    EXPECT_EQ(array->item, item);
    EXPECT_EQ(item->Parent, array);
}

TEST_F(ToolHierarchyTest, ARemovedItemBelongsToItsDeleteCommand)
{
    Tool* item = newTool();
    auto* array = static_cast<ArrayItem*>(root->addChild(new ArrayItem(item)));
    expectSoundTree();
    resetHistory();
    const int alive = Tool::COUNT;

    history.openGroup("Delete Object", false);
    item->remove();
    expectSoundTree();
    history.closeGroup();
    EXPECT_EQ(array->item, nullptr);
    EXPECT_EQ(Tool::COUNT, alive);
    // Until here the delete command holds the detached item. Clearing the history destroys that
    // one tool and leaves the array in the scene.
    resetHistory();
    EXPECT_EQ(Tool::COUNT, alive - 1);
}

TEST_F(ToolHierarchyTest, SetItemReplacesTheItemThroughTheHistory)
{
    Tool* first = newTool();
    auto* array = static_cast<ArrayItem*>(root->addChild(new ArrayItem(first)));
    expectSoundTree();
    Tool* second = newTool();
    // Forgets the creation of second too, so no command owns that tool after the undo below.
    resetHistory();

    history.openGroup("Set Item", false);
    EXPECT_EQ(array->setItem(second), second);
    history.closeGroup();
    EXPECT_EQ(array->item, second);
    EXPECT_EQ(second->Parent, array);
    // The replaced item is out of the array but still alive, held by its delete command, so its
    // Parent can be read and the undo can put it back.
    EXPECT_EQ(first->Parent, nullptr);
    EXPECT_TRUE(second->isSelected()); // the array is in the scene, under the root

    history.moveTo(-1);
    expectSoundTree();
    EXPECT_EQ(array->item, first);
    EXPECT_EQ(first->Parent, array);
    EXPECT_EQ(second->Parent, nullptr);
    // The undo took second out of the array and its creation command is gone, so the test has to
    // destroy it itself.
    delete second;
}

// Removing the item first would leave it the item and yet owned by its delete command, which
// destroys it when the history is cleared: the array would lose its item.
TEST_F(ToolHierarchyTest, SettingTheCurrentItemAgainChangesNothing)
{
    Tool* item = newTool();
    auto* array = static_cast<ArrayItem*>(root->addChild(new ArrayItem(item)));
    expectSoundTree();
    resetHistory();
    const int alive = Tool::COUNT;

    history.openGroup("Set Item", false);
    EXPECT_EQ(array->setItem(item), item);
    history.closeGroup();
    EXPECT_EQ(array->item, item);
    EXPECT_EQ(item->Parent, array);
    // If the group had recorded a delete for the item, this would destroy it; the unchanged count
    // shows that it did not.
    resetHistory();
    EXPECT_EQ(Tool::COUNT, alive);
    EXPECT_EQ(array->item, item);
}

TEST_F(ToolHierarchyTest, ExplodeListsTheChildrenOfAPlainGroupOnly)
{
    Tool* group = addToRoot();
    Tool* child = group->addChild(newTool());
    Tool* object = addToRoot(elementOfKind(ElementKindMesh));
    object->addChild(newTool());
    expectSoundTree();
    // Both tools have a child, but the mesh makes object more than a container, so it answers with
    // an empty list.
    EXPECT_EQ(group->explode(), (std::deque<Tool*>{child}));
    EXPECT_TRUE(object->explode().empty());
}

} // namespace
} // namespace tav::test
