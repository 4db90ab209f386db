// The link ring of linked copies.

#include "Scene/ToolTree/Tool.h"

#include "Scene/SceneFixtures.h"
#include "Scene/ToolTree/ToolHierarchyCommands.h"

#include <gtest/gtest.h>

#include <vector>

namespace tav::test {
namespace {

// Builds rings of linked tools with link and clone, takes tools out with unlink, and compares ring
// membership, ring order and the recorded steps. A ring runs through linkNext and closes on
// itself, so a tool without copies is a ring of one. Undo has to restore the order as well as the
// members, which is why the tests look at predecessors. The last tests read the rings through the
// selection and subtree queries.
class ToolLinksTest : public SceneTest {
protected:
    // n tools under the root, each alone in its ring; the history starts empty.
    std::vector<Tool*> unlinkedTools(int n)
    {
        std::vector<Tool*> tools;
        for (int i = 0; i < n; ++i)
            tools.push_back(addToRoot());
        // Creations are steps too; without the reset they would come before the links and shift
        // both entry and count.
        resetHistory();
        return tools;
    }
};

TEST_F(ToolLinksTest, LinkingGrowsOneRingAndALinkWithinTheRingRecordsNothing)
{
    const std::vector<Tool*> t = unlinkedTools(3);
    t[0]->link(t[1]);
    expectSoundTree();
    EXPECT_TRUE(sameRing({t[0], t[1]}));
    t[2]->link(t[1]);
    expectSoundTree();
    EXPECT_TRUE(sameRing(t));
    // Takes each pair in both directions and each tool with itself, so a tool must count as linked
    // with itself.
    for (Tool* x : t)
        for (Tool* y : t)
            EXPECT_TRUE(x->isLinkedWith(y));
    EXPECT_EQ(history.count(), 2);
    EXPECT_EQ(entry(0)->name(), "Link Objects");

    // Both are already in the ring, so link must change nothing: still two steps and three
    // members.
    t[0]->link(t[2]);
    expectSoundTree();
    EXPECT_EQ(history.count(), 2);
    EXPECT_EQ(t[0]->linkCount(), 3);
}

TEST_F(ToolLinksTest, UndoOfALinkSplitsTheRingsAgain)
{
    const std::vector<Tool*> t = unlinkedTools(3);
    t[1]->link(t[2]);
    expectSoundTree();
    t[0]->link(t[1]);
    expectSoundTree();
    EXPECT_TRUE(sameRing(t));
    // Undoes step 1 only: t[0] leaves the ring, while the link between t[1] and t[2], step 0,
    // stays.
    history.moveTo(0);
    expectSoundTree();
    EXPECT_FALSE(t[0]->isLinked());
    EXPECT_TRUE(sameRing({t[1], t[2]}));
    history.moveTo(1);
    expectSoundTree();
    EXPECT_TRUE(sameRing(t));
}

TEST_F(ToolLinksTest, UnlinkingTheMiddleMemberAndUndoingRestoresTheOrder)
{
    const std::vector<Tool*> t = unlinkedTools(3);
    t[0]->link(t[1]);
    expectSoundTree();
    t[1]->link(t[2]);
    expectSoundTree();
    // Read from the ring instead of assumed, so the test does not depend on where link inserts a
    // tool.
    const std::vector<Tool*> order = ringOf(t[0]);
    Tool* middle = order[1];
    Tool* predecessor = middle->linkPredecessor();
    EXPECT_EQ(predecessor, order[0]);
    resetHistory();

    middle->unlink(false);
    expectSoundTree();
    EXPECT_FALSE(middle->isLinked());
    EXPECT_EQ(middle->linkPredecessor(), middle);
    EXPECT_EQ(middle->linkCount(), 1);
    EXPECT_TRUE(sameRing({order[0], order[2]}));
    EXPECT_EQ(entry(0)->name(), "Unlink Object");

    history.moveTo(-1);
    expectSoundTree();
    // The same three members in another order would fail here, so the undo must put middle back
    // right after order[0].
    EXPECT_EQ(ringOf(t[0]), order);
    EXPECT_EQ(predecessor->linkNext, middle);
}

TEST_F(ToolLinksTest, RecursiveUnlinkTakesTheWholeSubtreeOutOfItsRings)
{
    Tool* parent = addToRoot();
    Tool* child = parent->addChild(newTool());
    Tool* parentCopy = addToRoot();
    Tool* childCopy = addToRoot();
    parent->link(parentCopy);
    expectSoundTree();
    child->link(childCopy);
    expectSoundTree();

    parent->unlink(false);
    expectSoundTree();
    // With false, only the tool itself leaves its ring, so child keeps its link. With true, below,
    // child leaves too, and as both rings have two members the copies end up alone as well.
    EXPECT_FALSE(parent->isLinked());
    EXPECT_TRUE(child->isLinked());

    parent->link(parentCopy);
    expectSoundTree();
    parent->unlink(true);
    expectSoundTree();
    for (Tool* tool : {parent, child, parentCopy, childCopy})
        EXPECT_FALSE(tool->isLinked());
}

TEST_F(ToolLinksTest, UnresolvedLinksAreLeftAlone)
{
    const std::vector<Tool*> t = unlinkedTools(3);
    t[1]->link(t[2]);
    expectSoundTree();
    resetHistory();
    // While this flag is false, link and unlink called on the tool do nothing and record nothing,
    // the recursive unlink included.
    t[0]->linksResolved = false;
    t[0]->link(t[1]);
    expectSoundTree();
    EXPECT_FALSE(t[0]->isLinked());
    t[1]->linksResolved = false;
    t[1]->unlink(true);
    expectSoundTree();
    EXPECT_TRUE(t[1]->isLinked());
    EXPECT_EQ(history.count(), 0);
    t[0]->linksResolved = true;
    t[1]->linksResolved = true;
}

TEST_F(ToolLinksTest, SelectedLinksFollowSelectionAndParent)
{
    Tool* group = addToRoot();
    Tool* self = group->addChild(newTool());
    Tool* sibling = group->addChild(self->clone(false, mat34(), mat34()));
    Tool* cousin = root->addChild(self->clone(false, mat34(), mat34()));
    Tool* unselected = root->addChild(self->clone(false, mat34(), mat34()));
    // Tools added under the root here are selected, so this copy is turned off by hand to give the
    // queries something to skip.
    unselected->setSelectedFlag(false);

    // Each clone enters the ring right after its source.
    ASSERT_EQ(ringOf(self), (std::vector<Tool*>{self, unselected, cousin, sibling}));
    EXPECT_EQ(self->selectedLinks(true, false), (std::deque<Tool*>{self, cousin, sibling}));
    // The second flag keeps only copies with the same parent: sibling shares group with self,
    // while cousin hangs under the root. With the first flag false, only self can be listed.
    EXPECT_EQ(self->selectedLinks(true, true), (std::deque<Tool*>{self, sibling}));
    EXPECT_EQ(self->selectedLinks(false, false), (std::deque<Tool*>{self}));
    EXPECT_EQ(self->selectedLinkedTools(), (std::vector<Tool*>{self, cousin, sibling}));
    self->setSelectedFlag(false);
    EXPECT_TRUE(self->selectedLinks(false, false).empty());
    // The ring is walked even from an unselected tool, which is itself left out.
    EXPECT_EQ(self->selectedLinkedTools(), (std::vector<Tool*>{cousin, sibling}));
}

TEST_F(ToolLinksTest, CollectWithLinkPredecessorWalksTheSubtreeInPreOrder)
{
    Tool* parent = addToRoot();
    Tool* child = parent->addChild(newTool());
    Tool* copy = root->addChild(child->clone(false, mat34(), mat34()));
    std::vector<Tool*> tools, predecessors;
    parent->collectWithLinkPredecessor(tools, predecessors);
    EXPECT_EQ(tools, (std::vector<Tool*>{parent, child}));
    // The two lists run in parallel. parent has no copies and is its own predecessor; child and
    // copy form a ring of two, so each precedes the other.
    EXPECT_EQ(predecessors, (std::vector<Tool*>{parent, copy}));
}

} // namespace
} // namespace tav::test
