// Scene tree edits: re-parenting that keeps the world placement, replacing objects, adding copies
// and adopting loaded tools, each one history step that undoes to the tree before it.

#include "Scene/SceneEditFixtures.h"

#include "Scene/Tools/SDFTool/SDFToolFixtures.h"

#include "Scene/GroupedEdits.h"
#include "Scene/Tools/SDFTool/SDFPriority.h"

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

// Edits small scenes and compares placement, child order, links and group brackets before and
// after. Most edits go through expectOneStepThatUndoes, which leaves the edit done: the assertions
// after it read the edited tree, and a test that wants the old tree back moves the history itself.
// A tool taken out of the tree lives on in the history, which is why replaced and deleted tools
// can still be read through their old pointers. The SDF tests also check that the priorities of a
// group stay consecutive and that its opening and closing brackets balance.
class SceneTreeEditsTest : public SceneEditTest {};

TEST_F(SceneTreeEditsTest, ChangingTheParentKeepsTheWorldPlacement)
{
    const struct {
        const char* what;
        // A tool is placed by two matrices, its transform and its pivot. The cases fill both on
        // either side, so leaving one out of the conversion shows.
        mat34 parentTransform, parentPivot, toolTransform, toolPivot;
    } cases[] = {
        {"translated", transform(dmat3(), dvec3(1, 2, 3)), mat34(), transform(dmat3(), dvec3(-1, 0, 4)), mat34()},
        {"scaled parent", transform(scale(2, 2, 2), dvec3(0, 1, 0)), mat34(), transform(rotationX(0.3), dvec3(1, 1, 1)),
         transform(dmat3(), dvec3(0, 0, 2))},
        {"rotated parent", transform(rotationZ(kPi / 3), dvec3(5, 0, 0)), transform(rotationX(0.7), dvec3(0, 1, 0)),
         transform(scale(1, 3, 1), dvec3(2, 0, 0)), mat34()},
        {"mirrored parent", transform(scale(-1, 1, 1), dvec3(0, 0, 1)), mat34(),
         transform(rotationZ(0.4), dvec3(1, 2, 0)), transform(dmat3(), dvec3(0.5, 0, 0))},
        {"sheared and scaled parent", transform(dmat3Multiply(shearXY(0.5), scale(1, 2, 0.5)), dvec3(-3, 0, 0)),
         mat34(), transform(dmat3(), dvec3(0, 0, 1)), transform(rotationX(1.2), dvec3())},
    };
    // The parents go beyond plain rotations on purpose: with scale, mirroring or shear the inverse
    // of a matrix is not its transpose, so a shortcut that holds for rotations would move the
    // tool.
    for (const auto& c : cases) {
        // The holder is rotated and shifted, so the parent's world placement differs from its
        // local one and the whole chain of ancestors has to be counted.
        Tool* holder = place(nullptr, transform(rotationX(0.2), dvec3(0, 0, -2)));
        Tool* parent = place(holder, c.parentTransform, c.parentPivot);
        Tool* tool = place(nullptr, c.toolTransform, c.toolPivot);
        const mat34 world = tool->worldMatrix();
        expectOneStepThatUndoes([&] { scene.changeParent(tool, parent); }, c.what);
        EXPECT_EQ(tool->Parent, parent) << c.what;
        expectNearMatrix(tool->worldMatrix(), world, c.what);

        // And back out to the scene root.
        expectOneStepThatUndoes([&] { scene.changeParent(tool, nullptr); }, c.what);
        // A null parent stands for the scene root, so the tool ends up as a child of the root and
        // not outside the tree.
        EXPECT_EQ(tool->Parent, sceneRoot()) << c.what;
        expectNearMatrix(tool->worldMatrix(), world, c.what);
    }
}

TEST_F(SceneTreeEditsTest, ANewParentBelowTheToolMovesOutFirst)
{
    Tool* top = place(nullptr, transform(rotationZ(0.5), dvec3(1, 0, 0)));
    // The uneven scale in the middle reaches the bottom tool, whose own matrix has to take it over
    // when it moves out to the root.
    Tool* middle = place(top, transform(scale(2, 1, 1), dvec3(0, 1, 0)));
    Tool* bottom = place(middle, transform(dmat3(), dvec3(0, 0, 3)));
    const mat34 topWorld = top->worldMatrix();
    const mat34 bottomWorld = bottom->worldMatrix();
    // If the top tool simply went below its grandchild, the three would form a loop cut off from
    // the root. The grandchild therefore goes to the root first and the top tool then goes under
    // it, both in one step, with the middle tool staying under the top.
    expectOneStepThatUndoes([&] { scene.changeParent(top, bottom); }, "onto a grandchild");
    EXPECT_EQ(bottom->Parent, sceneRoot());
    EXPECT_EQ(top->Parent, bottom);
    EXPECT_EQ(middle->Parent, top);
    expectNearMatrix(top->worldMatrix(), topWorld, "the tool");
    expectNearMatrix(bottom->worldMatrix(), bottomWorld, "the new parent");

    // Onto itself: the scene root.
    expectOneStepThatUndoes([&] { scene.changeParent(top, top); }, "onto itself");
    EXPECT_EQ(top->Parent, sceneRoot());
    expectNearMatrix(top->worldMatrix(), topWorld, "the tool");
}

TEST_F(SceneTreeEditsTest, ReParentingIntoTheOwnSubtreeIsRefused)
{
    Tool* top = place(nullptr, mat34());
    Tool* child = place(top, mat34());
    const std::vector<ToolState> before = treeState(*sceneRoot());
    const int steps = history.count();
    // Unlike changeParent, which finds a way for these targets, this call refuses the tool itself,
    // its child and null, and records nothing. The cast gives the list one element type, which a
    // bare nullptr would prevent.
    for (Tool* target : {top, child, static_cast<Tool*>(nullptr)})
        top->setParentWithHistory(target, mat34());
    EXPECT_EQ(history.count(), steps);
    EXPECT_EQ(treeState(*sceneRoot()), before);
}

TEST_F(SceneTreeEditsTest, AReplacementTakesThePlaceChildrenAndAttributesOfTheTool)
{
    Tool* group = place(nullptr, mat34());
    Tool* tool = place(group, transform(rotationZ(1), dvec3(1, 2, 3)), transform(dmat3(), dvec3(0, 1, 0)));
    tool->material.setAlphaPercent(50);
    tool->rotationMultiplier = 3.0f;
    Tool* twin = place(nullptr, mat34());
    // The link ring has a second member, so that the test can see who holds the tool's place in it
    // afterwards.
    tool->link(twin);
    Tool* first = place(tool, transform(dmat3(), dvec3(1, 0, 0)));
    Tool* second = place(tool, transform(dmat3(), dvec3(2, 0, 0)));
    const Shared<Element> mesh = elementOfKind(ElementKindMesh);
    const mat34 world = first->worldMatrix();
    Tool* replacement = nullptr;
    // The edit hands its result out through the captured pointer, which stays usable because the
    // edit is left done.
    expectOneStepThatUndoes([&] { replacement = scene.replaceObject(tool, mesh); }, "replace");
    EXPECT_EQ(history.last()->name(), "Replace Object");
    EXPECT_EQ(replacement->element(), mesh.object);
    EXPECT_EQ(replacement->Parent, group);
    // The tool was the group's only child, so the group must hold the replacement alone, with the
    // old tool gone from the list.
    EXPECT_EQ(group->children, std::deque<Tool*>{replacement});
    EXPECT_EQ(replacement->children, (std::deque<Tool*>{first, second}));
    // The old tool has left the tree but is still held by the history, so its attributes can be
    // compared directly.
    EXPECT_EQ(replacement->transform, tool->transform);
    EXPECT_EQ(replacement->material, tool->material);
    EXPECT_EQ(replacement->rotationMultiplier, 3.0f);
    // The replacement takes the tool's place in its link ring too.
    EXPECT_TRUE(replacement->isLinkedWith(twin));
    EXPECT_FALSE(replacement->isLinkedWith(tool));
    EXPECT_EQ(tool->Parent, nullptr);
    expectNearMatrix(first->worldMatrix(), world, "a child");
}

TEST_F(SceneTreeEditsTest, AReplacedItemLeavesItsToolItemHoldingTheReplacement)
{
    Tool* item = new Tool(Shared<Element>(), mat34(), mat34(), Material());
    // The array holds its item in a member of its own and not among its children, so replacing the
    // item has to write that member.
    ArrayItem* array = static_cast<ArrayItem*>(sceneRoot()->addChild(new ArrayItem(item)));
    Tool* child = place(item, mat34());
    const Shared<Element> mesh = elementOfKind(ElementKindMesh);
    Tool* replacement = nullptr;
    expectOneStepThatUndoes([&] { replacement = scene.replaceObject(item, mesh); }, "replace an item");
    EXPECT_EQ(array->item, replacement);
    EXPECT_EQ(replacement->Parent, array);
    // A replacement added as an ordinary child would show up here and leave the item pointing at
    // the old tool.
    EXPECT_TRUE(array->children.empty());
    EXPECT_EQ(replacement->children, std::deque<Tool*>{child});
    history.moveTo(history.index - 1);
    EXPECT_EQ(array->item, item);
    EXPECT_EQ(child->Parent, item);
}

TEST_F(SceneTreeEditsTest, CopiesComeOnePerPivotInListOrder)
{
    Tool* parent = place(nullptr, mat34());
    // A tool of the palette: not in the scene.
    std::unique_ptr<Tool> palette(newTool(elementOfKind(ElementKindMesh)));
    // Gives the palette tool a child, so that the copies can be seen to include what lies below
    // it.
    palette->addChild(newTool());
    const std::vector<mat34> pivots = {transform(dmat3(), dvec3(1, 0, 0)), transform(dmat3(), dvec3(2, 0, 0)),
                                       transform(dmat3(), dvec3(3, 0, 0))};
    std::vector<Tool*> copies;
    scene.changed = false;
    expectOneStepThatUndoes(
        [&] {
            // The caller opens the group, and that makes the three copies one step to undo.
            history.openGroup("Add Objects", false);
            copies = scene.addToolCopies(parent, palette.get(), transform(dmat3(), dvec3(0, 5, 0)), pivots);
            history.closeGroup();
        },
        "three copies");
    EXPECT_TRUE(scene.changed);
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(parent->children, std::deque<Tool*>(copies.begin(), copies.end()));
    for (size_t i = 0; i < copies.size(); ++i) {
        // Each copy gets the pivot at its own place in the list, while the transform is the same
        // for the three.
        EXPECT_EQ(copies[i]->pivot, pivots[i]);
        EXPECT_EQ(copies[i]->transform.translation(), dvec3(0, 5, 0));
        EXPECT_EQ(copies[i]->children.size(), 1u);
        // The copies point to the palette's own element instead of a duplicate of it.
        EXPECT_EQ(copies[i]->element(), palette->element());
    }
    // Without a tool to copy the result is an empty list, even though pivots are given.
    EXPECT_TRUE(scene.addToolCopies(parent, nullptr, mat34(), pivots).empty());
}

TEST_F(SceneTreeEditsTest, SDFCopiesJoinTheSDFGroupTheyGoUnder)
{
    SDFTool* root = addSDFTool(sceneRoot(), SDF_NO_OPERATION, 0);
    addSDFTool(root, SDF_ADD, 1);
    std::unique_ptr<SDFTool> palette(newSDFTool(SDF_SUB, 7));
    // The group holds priorities 0 and 1, so the two copies take 2 and 3. The palette tool's own 7
    // does not carry over, and the group grows from two members to four.
    const std::vector<Tool*> copies = scene.addToolCopies(root, palette.get(), mat34(), {mat34(), mat34()});
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(static_cast<SDFTool*>(copies[0])->priority(), 2);
    EXPECT_EQ(static_cast<SDFTool*>(copies[1])->priority(), 3);
    EXPECT_EQ(countSDFGroup(root), 4);
}

TEST_F(SceneTreeEditsTest, CopiesAtThePickGoUnderTheTargetOfTheMode)
{
    Tool* top = place(nullptr, mat34());
    top->setSharedElement(elementOfKind(ElementKindMesh));
    Tool* picked = place(top, mat34());
    picked->setSharedElement(elementOfKind(ElementKindMesh));
    // The instances are rebuilt before the index is asked for, so that it matches the tree just
    // placed.
    scene.rebuildInstances(false);
    const int32_t pickedId = scene.toolIndex(picked);
    std::unique_ptr<Tool> palette(newTool());
    // Mode 1 adds below the root, mode 2 below the tool that holds the picked one, and mode 3
    // below the picked tool itself. With id 0, mode 3 falls back to the root. Mode 4 adds nothing,
    // which the null target stands for.
    const struct {
        int mode;
        int32_t id;
        Tool* target;
    } cases[] = {{1, pickedId, sceneRoot()},
                 {2, pickedId, top},
                 {3, pickedId, picked},
                 {3, 0, sceneRoot()},
                 {4, pickedId, nullptr}};
    for (const auto& c : cases) {
        std::vector<Tool*> result;
        scene.addToolCopiesAtPick(result, c.id, palette.get(), mat34(), {mat34()}, c.mode, false, false);
        ASSERT_EQ(result.size(), c.target ? 1u : 0u) << "mode " << c.mode;
        if (c.target)
            EXPECT_EQ(result[0]->Parent, c.target) << "mode " << c.mode;
    }
}

TEST_F(SceneTreeEditsTest, LoadedToolsAreAdoptedInOrderAndEachStepUndoes)
{
    Tool* existing = place(nullptr, mat34());
    auto loaded = std::make_unique<Scene>();
    loaded->clearScene(false);
    // These plain pointers outlast the loaded scene, which is handed over below, because its tools
    // move into this scene instead of being copied.
    std::vector<Tool*> tools;
    for (int i = 0; i < 3; ++i)
        tools.push_back(loaded->root->addChild(newTool()));
    tools[1]->addChild(newTool());
    // Starts the history from nothing, so that the count of 3 and the indices 0 to 2 used below
    // are exact.
    history.clearCommands();

    EXPECT_TRUE(scene.adoptLoadedTools(std::move(loaded)));
    EXPECT_EQ(sceneRoot()->children, (std::deque<Tool*>{existing, tools[0], tools[1], tools[2]}));
    EXPECT_EQ(checkToolTree(*sceneRoot()), "");
    // One step per top-level tool, not one for the whole load. The child of the second tool comes
    // along with its parent and adds no step.
    ASSERT_EQ(history.count(), 3);
    EXPECT_EQ(history.last()->name(), "Change Parent");

    // Undone, the adopted tools belong to their commands again: the end of the test destroys them.
    history.moveTo(0);
    // Index 0 means that the first adoption is still done, while the second and third are undone.
    EXPECT_EQ(sceneRoot()->children, (std::deque<Tool*>{existing, tools[0]}));
    EXPECT_EQ(tools[2]->Parent, nullptr);
    // The index names the last step that is done, so 2 does both remaining adoptions again.
    history.moveTo(2);
    EXPECT_EQ(sceneRoot()->children.back(), tools[2]);
    // Index -1 lies before the first step, so the three adoptions are undone when the test ends.
    history.moveTo(-1);
}

TEST_F(SceneTreeEditsTest, DeletingTheOnlyChildOfAGroupDeletesTheGroup)
{
    Tool* group = place(nullptr, mat34());
    Tool* only = place(group, mat34());
    expectOneStepThatUndoes([&] { deleteObjectWithHistory(only); }, "only child");
    EXPECT_TRUE(sceneRoot()->children.empty());
    EXPECT_EQ(group->Parent, nullptr);
    // Brings the group and its only child back for the next case.
    history.moveTo(history.index - 1);

    Tool* sibling = place(group, mat34());
    expectOneStepThatUndoes([&] { deleteObjectWithHistory(only); }, "one of two children");
    // With a sibling left the group is not empty, so just the deleted tool goes.
    EXPECT_EQ(group->children, std::deque<Tool*>{sibling});
    EXPECT_EQ(history.last()->name(), "Delete Object");

    // A top-level tool is deleted itself: the root is never removed.
    expectOneStepThatUndoes([&] { deleteObjectWithHistory(group); }, "top level");
    // The group was the root's last child, yet the root stays: the rule that an emptied parent
    // goes too stops there.
    EXPECT_TRUE(sceneRoot()->children.empty());
}

TEST_F(SceneTreeEditsTest, AClosingBracketThatLeavesMovesToTheNearestToolThatStays)
{
    // R(0), A(1) opens a priority group, B(2), C(3) closes it.
    SDFTool* R = addSDFTool(sceneRoot(), SDF_NO_OPERATION, 0);
    // The last argument is the bracket count: 1 opens a priority group, -1 closes it, and leaving
    // it out gives 0.
    SDFTool* A = addSDFTool(R, SDF_ADD, 1, 1);
    SDFTool* B = addSDFTool(R, SDF_ADD, 2);
    SDFTool* C = addSDFTool(R, SDF_SUB, 3, -1);
    // Both edits start from the same tree, which the move back at the end of each round restores.
    for (const char* edit : {"move out", "delete"}) {
        expectOneStepThatUndoes(
            [&] {
                if (std::string(edit) == "move out")
                    scene.changeParent(C, nullptr);
                else
                    deleteObjectWithHistory(C);
            },
            edit);
        // With the closing tool gone, B takes the -1, so the counts still add up to 0. An opening
        // bracket without its partner would leave the group unbalanced.
        EXPECT_EQ(prioritiesOf({R, A, B}), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, -1}})) << edit;
        // The tool that left must not take the -1 along, or it would close a group that it never
        // opened.
        EXPECT_EQ(C->primitive.groupCount, 0) << edit;
        history.moveTo(history.index - 1);
        EXPECT_EQ(prioritiesOf({R, A, B, C}), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 0}, {3, -1}}))
            << edit;
    }
}

TEST_F(SceneTreeEditsTest, AnSDFToolMovedUnderAnotherGroupTakesTheNextPriority)
{
    SDFTool* first = addSDFTool(sceneRoot(), SDF_NO_OPERATION, 0);
    addSDFTool(first, SDF_ADD, 1);
    SDFTool* second = addSDFTool(sceneRoot(), SDF_NO_OPERATION, 0);
    SDFTool* moving = addSDFTool(second, SDF_ADD, 1);
    // The moved tool brings a member of its own along, so two priorities have to be found in the
    // new group.
    SDFTool* movingChild = addSDFTool(moving, SDF_ADD, 2);
    expectOneStepThatUndoes([&] { scene.changeParent(moving, first); }, "into another group");
    // The first group holds 0 and 1, so the pair takes 2 and 3 in its old order. It also gets a
    // bracket of its own, 1 on the parent and -1 on the child, where both counts were 0 before.
    EXPECT_EQ(prioritiesOf({moving, movingChild}), (std::vector<std::pair<int, int>>{{2, 1}, {3, -1}}));
    // Two members plus the two that came make 4, and the second group keeps nothing but its root.
    EXPECT_EQ(countSDFGroup(first), 4);
    EXPECT_EQ(countSDFGroup(second), 1);
}

// Giving an SDF tool an operation under an SDF parent makes it the group's last member; taking it
// away again leaves the group, its bracket moving to a tool that stays; both undo in one step.
TEST_F(SceneTreeEditsTest, AnSDFOperationJoinsOrLeavesTheParentsGroup)
{
    SDFTool* R = addSDFTool(sceneRoot(), SDF_NO_OPERATION, 0);
    SDFTool* A = addSDFTool(R, SDF_ADD, 1, 1);
    SDFTool* B = addSDFTool(R, SDF_ADD, 2);
    SDFTool* C = addSDFTool(R, SDF_SUB, 3, -1);
    // It lies below R but has no operation, so it does not count as a member yet: the group has
    // four, R, A, B and C.
    SDFTool* loose = addSDFTool(R, SDF_NO_OPERATION, 0);

    expectOneStepThatUndoes([&] { EXPECT_TRUE(loose->setSDFOperation(SDF_SUB)); }, "join");
    EXPECT_EQ(loose->primitive.operation, SDF_SUB);
    // The highest priority in use is 3, so the new last member gets 4.
    EXPECT_EQ(loose->primitive.priority, 4);
    EXPECT_EQ(countSDFGroup(R), 5);
    EXPECT_EQ(history.commands.back()->name(), "SDF Operation");

    expectOneStepThatUndoes([&] { EXPECT_TRUE(C->setSDFOperation(SDF_NO_OPERATION)); }, "leave");
    EXPECT_EQ(countSDFGroup(R), 4);
    // C leaves priority 3 free. B takes over the closing bracket, and the tool that joined last
    // moves up from 4 to 3, so no gap remains.
    EXPECT_EQ(prioritiesOf({R, A, B, loose}), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, -1}, {3, 0}}));
    history.moveTo(history.index - 1);
    EXPECT_EQ(C->primitive.operation, SDF_SUB);
    EXPECT_EQ(prioritiesOf({R, A, B, C, loose}),
              (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 0}, {3, -1}, {4, 0}}));

    // A call that changes nothing or cannot apply returns false and must not leave an empty step
    // in the history.
    const int before = history.count();
    EXPECT_FALSE(A->setSDFOperation(SDF_ADD)) << "already set";
    EXPECT_FALSE(sceneRoot()->setSDFOperation(SDF_ADD)) << "not an SDF tool";
    EXPECT_EQ(history.count(), before);
}

} // namespace
} // namespace tav::test
