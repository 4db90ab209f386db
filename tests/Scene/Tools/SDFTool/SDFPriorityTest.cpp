// SDF groups: who belongs, how priorities are renumbered and brackets matched, and how a subtree
// leaves one group with its brackets and joins another.

#include "Scene/Tools/SDFTool/SDFToolFixtures.h"

#include "Scene/Tools/SDFTool/SDFCommands.h"
#include "Scene/Tools/SDFTool/SDFPriority.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

using Pairs = std::multimap<SDFTool*, SDFTool*>;

class SDFPriorityTest : public SceneTest {
protected:
    // A root of priority 0 under the scene root with members of the given priorities and brackets.
    std::vector<SDFTool*> group(const std::vector<std::pair<int16_t, int16_t>>& members)
    {
        std::vector<SDFTool*> tools{addSDFTool(root.get(), SDF_NO_OPERATION)};
        for (const auto& [priority, groupCount] : members)
            tools.push_back(addSDFTool(tools.front(), SDF_ADD, priority, groupCount));
        return tools;
    }

    int snapshots() const
    {
        int count = 0;
        for (const auto& command : history.commands)
            count += command->kind == CommandSDFSavePriorityGroup::Kind;
        return count;
    }
};

TEST_F(SDFPriorityTest, MembersAreTheToolsReachedThroughOperations)
{
    SDFTool* R = addSDFTool(root.get(), SDF_NO_OPERATION);
    SDFTool* A = addSDFTool(R, SDF_ADD);
    SDFTool* B = addSDFTool(R, SDF_SUB);
    SDFTool* C = addSDFTool(A, SDF_NO_OPERATION);
    SDFTool* D = addSDFTool(C, SDF_ADD);
    Tool* plain = A->addChild(newTool());
    SDFTool* underPlain = addSDFTool(plain, SDF_ADD);

    EXPECT_EQ(countSDFGroup(A), 3);
    EXPECT_EQ(countSDFGroup(R), 3);
    EXPECT_EQ(countSDFGroup(C), 2);
    EXPECT_EQ(countSDFGroup(D), 2);
    EXPECT_EQ(countSDFGroup(underPlain), 1);
    EXPECT_EQ(countSDFGroup(plain), 0);
    EXPECT_EQ(countSDFGroup(nullptr), 0);
    EXPECT_EQ(sdfGroupRoot(B), R);
    EXPECT_EQ(sdfGroupRoot(D), C);
    EXPECT_EQ(sdfGroupRoot(plain), nullptr);
    EXPECT_FALSE(isSDFGroupMember(R));
    EXPECT_FALSE(isSDFGroupMember(C));
    EXPECT_TRUE(hasSDFGroupMemberChild(R));
    EXPECT_FALSE(hasSDFGroupMemberChild(D));
    EXPECT_EQ(collectSDFGroupTools(R), (std::set<SDFTool*>{R, A, B}));
}

TEST_F(SDFPriorityTest, RenumberingFollowsPriorityThenWalkOrder)
{
    const std::vector<SDFTool*> tools = group({{5, 0}, {5, 0}, {2, 0}});
    tools[0]->assignPriority();
    EXPECT_EQ(prioritiesOf(tools), (std::vector<std::pair<int, int>>{{0, 0}, {2, 0}, {3, 0}, {1, 0}}));

    // A member renumbers nothing.
    tools[2]->primitive.priority = 7;
    tools[2]->assignPriority();
    EXPECT_EQ(tools[2]->priority(), 7);
}

TEST_F(SDFPriorityTest, BracketsMatchInPriorityOrder)
{
    const std::vector<SDFTool*> simple = group({{1, 1}, {3, -1}, {2, 0}});
    EXPECT_EQ(matchSDFPriorityBrackets(simple[0]), (Pairs{{simple[1], simple[2]}, {simple[2], simple[1]}}));

    const std::vector<SDFTool*> nested = group({{1, 2}, {2, -1}, {3, -1}});
    EXPECT_EQ(matchSDFPriorityBrackets(nested[0]),
              (Pairs{{nested[1], nested[2]}, {nested[1], nested[3]}, {nested[2], nested[1]}, {nested[3], nested[1]}}));

    // A closer without an opener before it is removed, and the removal is recorded.
    const std::vector<SDFTool*> lone = group({{2, -1}, {1, 0}});
    const int before = snapshots();
    EXPECT_TRUE(matchSDFPriorityBrackets(lone[0]).empty());
    EXPECT_EQ(lone[1]->primitive.groupCount, 0);
    EXPECT_EQ(snapshots(), before + 1);
    history.moveTo(history.index - 1);
    EXPECT_EQ(lone[1]->primitive.groupCount, -1);
}

TEST_F(SDFPriorityTest, ABracketAroundTheWholeGroupIsDropped)
{
    const std::vector<SDFTool*> tools = group({{1, 1}, {2, 0}, {3, -1}});
    tools[0]->primitive.groupCount = 1;
    tools[3]->primitive.groupCount = -2;
    tools[0]->assignPriority();
    EXPECT_EQ(prioritiesOf(tools), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 0}, {3, -1}}));
}

TEST_F(SDFPriorityTest, AJoiningSubtreeBecomesOnePriorityGroup)
{
    const std::vector<SDFTool*> target = group({{1, 0}, {2, 0}});
    SDFTool* A = addSDFTool(root.get(), SDF_ADD, 0);
    SDFTool* B = addSDFTool(A, SDF_ADD, 1);
    std::deque<int16_t> none;
    setSDFPriority(A, countSDFGroup(target[0]), none);
    EXPECT_EQ(prioritiesOf({A, B}), (std::vector<std::pair<int, int>>{{3, 1}, {4, -1}}));

    // A single tool gets the next priority and no bracket.
    SDFTool* single = addSDFTool(root.get(), SDF_ADD, 6);
    setSDFPriority(single, 3, none);
    EXPECT_EQ(prioritiesOf({single}), (std::vector<std::pair<int, int>>{{3, 0}}));
}

TEST_F(SDFPriorityTest, ASubtreeMovedUnderAGroupJoinsItLastAsOnePriorityGroup)
{
    const std::vector<SDFTool*> target = group({{1, 0}, {2, 0}});
    SDFTool* A = addSDFTool(root.get(), SDF_ADD, 0);
    SDFTool* B = addSDFTool(A, SDF_ADD, 1);
    A->setParentWithHistory(target[0], mat34());
    ASSERT_EQ(A->Parent, target[0]);
    EXPECT_EQ(prioritiesOf({A, B}), (std::vector<std::pair<int, int>>{{3, 1}, {4, -1}}));
    EXPECT_EQ(prioritiesOf(target), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}}));

    // One step undoes the move with its priorities and brackets.
    history.moveTo(history.index - 1);
    EXPECT_EQ(A->Parent, root.get());
    EXPECT_EQ(prioritiesOf({A, B}), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
}

TEST_F(SDFPriorityTest, ASubtreeLeavesWithItsBracketsAndTakesThemAlong)
{
    // R(0) A(1, opens) B(2) C(3, closes): the bracket ties A to C. A with its member B moves out.
    const std::vector<SDFTool*> tools = group({{1, 1}, {3, -1}});
    SDFTool* R = tools[0];
    SDFTool* A = tools[1];
    SDFTool* C = tools[2];
    SDFTool* B = addSDFTool(A, SDF_ADD, 2);
    EXPECT_TRUE(R->updatePriorityGroup().empty());
    EXPECT_EQ(prioritiesOf(tools), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {3, -1}}));

    std::deque<int16_t> ends = A->updatePriorityGroup();
    EXPECT_EQ(ends, std::deque<int16_t>{1});
    EXPECT_EQ(A->primitive.groupCount, 0);
    EXPECT_EQ(C->primitive.groupCount, -1); // the partner outside stays, for the next match to remove

    // Re-applied in a new group: A's opening end comes back at A, and the list is consumed.
    setSDFPriority(A, 5, ends);
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(prioritiesOf({A, B}), (std::vector<std::pair<int, int>>{{5, 1}, {6, 0}}));
}

} // namespace
} // namespace tav::test
