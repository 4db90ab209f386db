// The tool-tree validator: every invariant it knows, each broken by hand in a small tree and mended
// again before the tree is destroyed.

#include "Scene/ToolTree/ToolTreeCheck.h"

#include "Scene/SceneFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tav::test {
namespace {

// root
//   group
//     a        (linked with b)
//     b
//   array      (holds item as its item)
class ToolTreeCheckTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        group = addToRoot();
        a = group->addChild(newTool());
        b = group->addChild(newTool());
        // This makes a ring of two: a->linkNext is b and b->linkNext is a. The ring cases below
        // put these values back.
        a->link(b);
        item = newTool();
        // The array holds item through its item field, not in children, while item->Parent is the
        // array.
        array = root->addChild(new ArrayItem(item));
        // The item follows its array's selection; the marks below need a tool that is not selected.
        item->setSelectedFlag(false);
    }

    // Must spell a tool just as the checker does, since whole messages are compared: id 7 gives
    // "tool 7 (", the type name and ")".
    std::string name(const Tool* tool) const
    {
        return "tool " + std::to_string(tool->id) + " (" + tool->typeName() + ")";
    }

    Tool* group = nullptr;
    Tool* a = nullptr;
    Tool* b = nullptr;
    Tool* item = nullptr;
    Tool* array = nullptr;
};

TEST_F(ToolTreeCheckTest, ASoundTreePasses)
{
    EXPECT_EQ(checkToolTree(*root), "");
    EXPECT_EQ(checkToolTree(*group), "") << "a subtree whose parent holds it";
    EXPECT_EQ(checkToolTree(*item), "") << "an item whose tool item holds it";
}

TEST_F(ToolTreeCheckTest, EachBrokenInvariantIsNamedWithItsTool)
{
    // Stays outside the tree, so a ring led into it does not get back to a.
    Tool* stray = newTool();
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        std::function<void()> mend;
        std::function<std::string()> expected;
        const Tool* top = nullptr; // the root unless given
    };
    // In group, a is child 0 and b is child 1, so an appended null is child 2. A second entry for
    // a still names group as its Parent, which leaves only the repeat to report. With group put
    // below b, group's Parent is still root, so the mismatch is reported before the repeat.
    const Case cases[] = {
        {"a child names another parent", [&] { b->Parent = root.get(); }, [&] { b->Parent = group; },
         [&] { return name(group) + ": child 1, " + name(b) + ", has Parent " + name(root.get()); }},
        {"a null child", [&] { group->children.push_back(nullptr); }, [&] { group->children.pop_back(); },
         [&] { return name(group) + ": child 2 is null"; }},
        {"a child listed twice", [&] { group->children.push_back(a); }, [&] { group->children.pop_back(); },
         [&] { return name(a) + ": reached twice"; }},
        {"a tool below itself", [&] { b->children.push_back(group); }, [&] { b->children.pop_back(); },
         [&] { return name(b) + ": child 0, " + name(group) + ", has Parent " + name(root.get()); }},
        {"a cycle of agreeing parents",
         [&] {
             // Once both links are set, group and b hold each other and their parents agree, so
             // only the second visit to group gives the cycle away. The check starts at group
             // because from root the child group, now naming b as Parent, would be reported first.
             b->children.push_back(group);
             group->Parent = b;
         },
         [&] {
             b->children.pop_back();
             group->Parent = root.get();
         },
         [&] { return name(group) + ": reached twice"; }, group},
        {"an item that names another parent", [&] { item->Parent = nullptr; }, [&] { item->Parent = array; },
         [&] { return name(array) + ": its item " + name(item) + " has Parent none"; }},
        {"a ring that does not come back", [&] { a->linkNext = stray; }, [&] { a->linkNext = b; },
         [&] { return name(a) + ": its link ring does not come back to it"; }},
        {"a ring with a null link", [&] { b->linkNext = nullptr; }, [&] { b->linkNext = a; },
         [&] { return name(a) + ": its link ring holds a null link after " + name(b); }},
        {"a hover mark on a tool out of the scene", [&] { item->flags |= Tool::FlagHoverMark; },
         [&] { item->flags &= uint16_t(~Tool::FlagHoverMark); },
         [&] { return name(item) + ": a hover or active mark on a tool that is not selected"; }},
        {"an active mark on a tool out of the scene", [&] { item->flags |= Tool::FlagActiveMark; },
         [&] { item->flags &= uint16_t(~Tool::FlagActiveMark); },
         [&] { return name(item) + ": a hover or active mark on a tool that is not selected"; }},
        {"a copy mark left set", [&] { item->flags |= Tool::FlagCopyMark; },
         [&] { item->flags &= uint16_t(~Tool::FlagCopyMark); },
         [&] { return name(item) + ": the copy mark is left set"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        // An EXPECT, so that a wrong message still lets mend run.
        EXPECT_EQ(checkToolTree(c.top ? *c.top : *root), c.expected());
        c.mend();
        // An ASSERT, so that a failed mend does not hand a broken tree to the next case.
        ASSERT_EQ(checkToolTree(*root), "");
    }
    delete stray;
}

TEST_F(ToolTreeCheckTest, ASubtreeTopMustBeHeldByItsParent)
{
    // Takes b, the last child, out of group's list while b->Parent still names group. Pushing it
    // back restores the old order.
    group->children.pop_back();
    EXPECT_EQ(checkToolTree(*b), name(b) + ": its Parent " + name(group) + " does not hold it");
    group->children.push_back(b);
    EXPECT_EQ(checkToolTree(*b), "");
}

} // namespace
} // namespace tav::test
