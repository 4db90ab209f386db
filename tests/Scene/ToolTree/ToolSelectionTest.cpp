// Selection and the transient marks of the frame.

#include "Scene/ToolTree/Tool.h"

#include "Scene/SceneFixtures.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace tav::test {
namespace {

// A ring of three under the root (the root counts as selected): self, a selected copy under
// another parent and an unselected copy; self has one child.
class ToolSelectionTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The child is added before the copies are made, yet it is found under self alone in the
        // tests below: clone with false copies the tool without its children.
        self = addToRoot();
        child = self->addChild(newTool());
        Tool* group = addToRoot();
        cousin = group->addChild(self->clone(false, mat34(), mat34()));
        // Seen from the tests, the ring now runs self, unselected, cousin and back to self. The
        // expected lists depend on that order, so adding or swapping a copy here changes them.
        unselected = root->addChild(self->clone(false, mat34(), mat34()));
        unselected->setSelectedFlag(false);
    }

    Tool* self = nullptr;
    Tool* child = nullptr;
    Tool* cousin = nullptr;
    Tool* unselected = nullptr;
};

TEST_F(ToolSelectionTest, SetSelectedReachesTheSubtreeAndTheFlagOnlyTheTool)
{
    // Clears both tools, so that the next call, which sets the flag on self alone, leaves the
    // child visibly unselected.
    self->setSelected(false);
    EXPECT_FALSE(self->isSelected());
    EXPECT_FALSE(child->isSelected());
    self->setSelectedFlag(true);
    EXPECT_TRUE(self->isSelected());
    EXPECT_FALSE(child->isSelected());
    EXPECT_TRUE(cousin->isSelected());
}

TEST_F(ToolSelectionTest, TheRootIsAlwaysSelected)
{
    // The call has no effect on the root itself but still passes down to its subtree.
    root->setSelected(false);
    EXPECT_TRUE(root->isSelected());
    EXPECT_FALSE(self->isSelected());
}

TEST_F(ToolSelectionTest, MarksGoOnTheSelectedRingMembersAndAreClearedTogether)
{
    std::deque<Tool*> hovered, active;
    // With true the mark goes round the ring and skips the unselected copy; with false it stays on
    // the tool it was called on.
    self->pickLinked(hovered, true, false);
    self->highlightLinked(active, false, false);
    EXPECT_EQ(hovered, (std::deque<Tool*>{self, cousin}));
    EXPECT_EQ(active, (std::deque<Tool*>{self}));
    EXPECT_TRUE(cousin->flags & Tool::FlagHoverMark);
    EXPECT_FALSE(unselected->flags & Tool::FlagHoverMark);
    EXPECT_TRUE(self->flags & Tool::FlagActiveMark);

    std::vector<Tool*> flagged;
    EXPECT_EQ(unselected->collectFlagged(flagged, true), 2);
    EXPECT_EQ(flagged, (std::vector<Tool*>{cousin, self})); // ring order from unselected

    // Clearing also empties the list it is given. It takes off the marks but leaves the selection,
    // as the last check shows.
    Tool::clearSelectionFlags(hovered);
    Tool::clearSelectionFlags(active);
    EXPECT_TRUE(hovered.empty());
    for (Tool* tool : {self, cousin})
        EXPECT_EQ(tool->flags & (Tool::FlagHoverMark | Tool::FlagActiveMark), 0);
    EXPECT_TRUE(self->isSelected());
}

TEST_F(ToolSelectionTest, CollectFlaggedWithoutRingTakesTheToolItself)
{
    std::vector<Tool*> flagged;
    EXPECT_EQ(unselected->collectFlagged(flagged, false), 1);
    EXPECT_EQ(flagged, (std::vector<Tool*>{unselected}));
}

TEST_F(ToolSelectionTest, CollectLinkedWithChildren)
{
    struct Case {
        Tool* from;
        bool ring;
        bool sameParent;
        bool withChildren;
        std::vector<Tool*> expected;
    };
    // A ring walk leaves out the unselected copy, even when it starts there, whereas without the
    // ring the starting tool is taken whatever its selection. Asking for the same parent drops
    // cousin, which sits under the group.
    const Case cases[] = {
        {self, false, false, true, {self, child}},
        {self, true, false, false, {self, cousin}},
        {self, true, true, true, {self, child}},
        {unselected, false, false, false, {unselected}},
        {unselected, true, false, true, {cousin, self, child}}, // ring order from unselected
    };
    for (const Case& c : cases) {
        std::vector<Tool*> out;
        c.from->collectLinkedWithChildren(out, c.ring, c.sameParent, c.withChildren);
        EXPECT_EQ(out, c.expected);
    }
}

} // namespace
} // namespace tav::test
