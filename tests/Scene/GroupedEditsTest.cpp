// The view's delete that keeps the children in place, and the detached clones of the insert and draw
// actions.

#include "Scene/SceneEditFixtures.h"

#include "Scene/GroupedEdits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tav::test {
namespace {

class GroupedEditsTest : public SceneEditTest {
protected:
    // Child i of parent, each at a place of its own.
    Tool* placeChild(Tool* parent, int i)
    {
        // For i = 2 the child is turned by 0.8 about x and sits at (2, 0, 1) with its pivot at (0,
        // 2, 0). As the places differ, children that were swapped would be noticed.
        return place(parent, transform(rotationX(0.4 * i), dvec3(i, 0, 1)), transform(dmat3(), dvec3(0, i, 0)));
    }

    Tool* placeWithElement(Tool* parent, const mat34& transform, const mat34& pivot = mat34())
    {
        // The new tool is handed straight to addChild, under the scene root when the parent is
        // null. Callers only borrow the returned pointer.
        Tool* tool = new Tool(elementOfKind(ElementKindMesh), transform, pivot, Material());
        return (parent ? parent : sceneRoot())->addChild(tool);
    }
};

TEST_F(GroupedEditsTest, DeletingKeepsEveryChildWhereItIsInTheWorld)
{
    // The cases cover both outcomes. With no child, one child or a group without an element, the
    // children go up to the parent; an object with two children is replaced by a plain tool that
    // holds them.
    const struct {
        const char* what;
        bool withElement;
        int children;
        const char* step;
    } cases[] = {
        {"leaf", true, 0, "Delete Object"},
        {"one child", true, 1, "Delete Object"},
        {"plain group of three", false, 3, "Ungroup"},
        {"object of two", true, 2, "Delete Object"},
    };
    for (const auto& c : cases) {
        // Every case starts from an empty scene and an empty history, so the tool and step checks
        // do not see the case before.
        scene.clearScene(false);
        history.clearCommands();
        Tool* parent = placeWithElement(nullptr, transform(rotationZ(0.4), dvec3(1, 0, 0)));
        place(parent, mat34()); // keeps the parent from being an emptied group
        // The scale stretches x only and is combined with a rotation, so keeping a child in place
        // takes more than adding up offsets and angles.
        const mat34 toolTransform = transform(dmat3Multiply(scale(2, 1, 1), rotationX(0.3)), dvec3(0, 2, 0));
        const mat34 toolPivot = transform(rotationZ(-0.2), dvec3(0, 0, 1));
        Tool* tool = c.withElement ? placeWithElement(parent, toolTransform, toolPivot)
                                   : place(parent, toolTransform, toolPivot);
        std::vector<Tool*> children;
        std::vector<mat34> worlds;
        for (int i = 0; i < c.children; ++i) {
            children.push_back(
                place(tool, transform(rotationX(0.5 * i), dvec3(i, 1, 0)), transform(dmat3(), dvec3(0, i, 0))));
            // The world matrices are taken before the delete, as they are the reference for the
            // comparison after it.
            worlds.push_back(children.back()->worldMatrix());
        }
        tool->rotationMultiplier = 3.0f;
        tool->speed = 0.5;
        tool->flags |= Tool::FlagTransparent;
        tool->material.value = 4.0f;
        tool->setSelected(true);
        Tool* twin = sceneRoot()->addChild(tool->clone(false, mat34(), mat34()));
        history.clearCommands();

        // The checks below read the state after the delete, so the helper has to leave the edit
        // applied once it has tried the undo.
        expectOneStepThatUndoes([&] { deleteOrUngroup(tool); }, c.what);
        EXPECT_EQ(history.last()->name(), c.step) << c.what;
        // The deleted tool is detached but still alive, because undoing the step puts this same
        // object back. That is why the pointer may still be read here and further down.
        EXPECT_EQ(tool->Parent, nullptr) << c.what;
        for (size_t i = 0; i < children.size(); ++i)
            expectNearMatrix(children[i]->worldMatrix(), worlds[i], std::string(c.what) + ", child world");

        if (c.children == 2) {
            // A plain tool without element stands in for the object and holds both children.
            Tool* holder = children[0]->Parent;
            // A holder equal to the parent would mean that the children were moved up as in the
            // other cases, and the checks below would then look at the wrong tool.
            ASSERT_NE(holder, parent) << c.what;
            EXPECT_EQ(holder->Parent, parent);
            EXPECT_EQ(holder->children, std::deque<Tool*>(children.begin(), children.end()));
            EXPECT_EQ(holder->element(), nullptr);
            EXPECT_EQ(holder->transform, toolTransform);
            EXPECT_EQ(holder->pivot, toolPivot);
            EXPECT_EQ(holder->rotationMultiplier, 3.0f);
            EXPECT_EQ(holder->speed, 0.5);
            EXPECT_TRUE(holder->flags & Tool::FlagTransparent);
            EXPECT_EQ(holder->material.value, 4.0f);
            EXPECT_TRUE(holder->isSelected());
            EXPECT_TRUE(holder->isLinkedWith(twin)) << "in the ring the object was in";
        } else {
            for (Tool* child : children)
                EXPECT_EQ(child->Parent, parent) << c.what;
        }
        // The delete is the only entry, so moving to -1 undoes all of it: the tool returns to its
        // parent, with its children in their old order and its link to the twin.
        history.moveTo(-1);
        EXPECT_EQ(tool->Parent, parent) << c.what << ", undone";
        EXPECT_EQ(tool->children, std::deque<Tool*>(children.begin(), children.end())) << c.what;
        EXPECT_TRUE(tool->isLinkedWith(twin));
    }
}

TEST_F(GroupedEditsTest, ClonesAreDetachedSubtreesWithTheTransformAndNoPivot)
{
    Tool* tool =
        placeWithElement(nullptr, transform(rotationX(0.3), dvec3(1, 2, 3)), transform(dmat3(), dvec3(0, 0, 1)));
    Tool* child = placeWithElement(tool, transform(dmat3(), dvec3(4, 0, 0)));
    history.clearCommands();

    // The clones have no parent that could own them, so the test does, and frees them at its end.
    const std::unique_ptr<Tool> shared(cloneTool(tool));
    const std::unique_ptr<Tool> own(cloneToolWithElement(tool));
    // Each call records one entry, and entry(0) and entry(1) follow the order of the calls above.
    ASSERT_EQ(history.count(), 2);
    EXPECT_EQ(entry(0)->name(), "Clone Tool");
    EXPECT_EQ(entry(1)->name(), "Clone Tool Element");
    for (Tool* copy : {shared.get(), own.get()}) {
        EXPECT_EQ(copy->Parent, nullptr);
        EXPECT_EQ(copy->transform, tool->transform);
        // The original has its pivot at (0, 0, 1), so the identity here shows that the pivot is
        // dropped and not copied.
        EXPECT_EQ(copy->pivot, mat34());
        ASSERT_EQ(copy->children.size(), 1u);
        EXPECT_EQ(copy->children[0]->transform, child->transform);
        EXPECT_EQ(copy->children[0]->element(), child->element()) << "the children share theirs";
    }
    // The two functions differ in the top element only: cloneTool points to the same one, while
    // cloneToolWithElement makes another of the same kind.
    EXPECT_EQ(shared->element(), tool->element());
    ASSERT_NE(own->element(), nullptr);
    EXPECT_NE(own->element(), tool->element());
    EXPECT_EQ(own->element()->Type(), ElementKindMesh);
    EXPECT_EQ(tool->children, std::deque<Tool*>{child}) << "the original keeps its subtree";
}

TEST_F(GroupedEditsTest, MovingChildrenToAParentKeepsTheirPlacesLastChildFirst)
{
    // Both parents get the same matrix, so a child that changes over with its own transform
    // untouched ends up at the same place in the world.
    const mat34 spot = transform(rotationZ(0.3), dvec3(1, 2, 0));
    Tool* from = placeWithElement(nullptr, spot);
    Tool* to = placeWithElement(nullptr, spot);
    std::vector<Tool*> children;
    std::vector<mat34> worlds;
    for (int i = 0; i < 3; ++i) {
        children.push_back(placeChild(from, i));
        worlds.push_back(children.back()->worldMatrix());
    }
    history.clearCommands();
    moveChildrenToParent(from, to);
    EXPECT_TRUE(from->children.empty());
    // The children are taken from the end and appended one by one, so 0, 1, 2 arrive as 2, 1, 0.
    EXPECT_EQ(to->children, (std::deque<Tool*>{children[2], children[1], children[0]}));
    for (int i = 0; i < 3; ++i)
        expectNearMatrix(children[size_t(i)]->worldMatrix(), worlds[size_t(i)], "child " + std::to_string(i));
    // No group is opened around the moves, so three children leave three separate steps to undo.
    EXPECT_EQ(historyStepNames(), (std::vector<std::string>{"Set Parent", "Set Parent", "Set Parent"}));
}

} // namespace
} // namespace tav::test
