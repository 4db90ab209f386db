// The tool item keeps its item in step with itself: copies, removal, selection and time, and the
// curve an axis tool item needs.

#include "Scene/SceneFixtures.h"

#include "Scene/Tools/Array/ToolItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {
namespace {

using ToolItemTest = SceneTest;

// A tool item of an array-like kind whose copies are of its own class, as an array's are.
class CopiedArrayItem : public ArrayItem {
public:
    explicit CopiedArrayItem(Tool* heldTool) : ArrayItem(heldTool) {}
    Tool* clone(bool select, const mat34& toolTransform, const mat34& toolPivot) override
    {
        auto* result = new CopiedArrayItem(nullptr);
        result->transform = toolTransform;
        result->pivot = toolPivot;
        copyAttributesTo(select, *result, true);
        return result;
    }
};

// Notes its name in a shared log when its time is set.
class TimedTool : public Tool {
public:
    TimedTool(std::string name, std::vector<std::string>& log)
        : Tool(Shared<Element>(), mat34(), mat34(), Material()), name(std::move(name)), log(log)
    {
    }
    void setTime() override
    {
        log.push_back(name);
        Tool::setTime();
    }

    std::string name;
    std::vector<std::string>& log;
};

TEST_F(ToolItemTest, ACopyOfAMarkedToolItemBringsOneCopyOfItsItem)
{
    auto* holder = static_cast<ArrayItem*>(root->addChild(new CopiedArrayItem(newTool())));
    holder->item->addChild(newTool());
    const int before = Tool::COUNT;

    Tool* copy = holder->duplicate(true);
    auto* copied = static_cast<ToolItem*>(copy);
    ASSERT_NE(copied->item, nullptr);
    EXPECT_NE(copied->item, holder->item);
    EXPECT_EQ(copied->item->Parent, copied);
    EXPECT_EQ(copied->item->children.size(), 1u);
    EXPECT_EQ(Tool::COUNT, before + 3); // the tool item, its item and the item's child
    EXPECT_FALSE(holder->item->isCopyMarked());

    // A copy of the item made earlier in the same copy operation is taken, not made again.
    holder->setCopyMark(true);
    EXPECT_TRUE(holder->item->isCopyMarked());
    Tool* madeEarlier = holder->item->cloneHierarchy();
    const int beforeSecond = Tool::COUNT;
    Tool* second = holder->clone(false, mat34(), mat34());
    EXPECT_EQ(static_cast<ToolItem*>(second)->item, madeEarlier);
    EXPECT_EQ(Tool::COUNT, beforeSecond + 1);
    holder->setCopyMark(false);

    resetHistory();
    delete copy;
    delete second;
}

TEST_F(ToolItemTest, RemovingGoesItemFirstAndOneUndoBringsBothBack)
{
    Tool* item = newTool();
    auto* holder = static_cast<ArrayItem*>(root->addChild(new ArrayItem(item)));
    resetHistory();

    history.openGroup("Delete Object", false);
    holder->remove();
    history.closeGroup();
    EXPECT_TRUE(root->children.empty());
    EXPECT_EQ(holder->item, nullptr);
    EXPECT_EQ(member(0, 0)->name(), "Rem Item");

    history.moveTo(-1);
    expectSoundTree();
    ASSERT_EQ(root->children.size(), 1u);
    EXPECT_EQ(root->children[0], holder);
    EXPECT_EQ(holder->item, item);
    EXPECT_EQ(item->Parent, holder);
}

TEST_F(ToolItemTest, TheItemFollowsTheSelectionOnlyOnceLoaded)
{
    Tool* item = newTool();
    auto* holder = static_cast<ArrayItem*>(root->addChild(new ArrayItem(item)));
    holder->setSelectedFlag(true);
    EXPECT_TRUE(item->isSelected());
    holder->setSelectedFlag(false);
    EXPECT_FALSE(item->isSelected());

    holder->linksResolved = false;
    holder->setSelectedFlag(true);
    EXPECT_TRUE(holder->isSelected());
    EXPECT_FALSE(item->isSelected());
    holder->linksResolved = true;
}

TEST_F(ToolItemTest, TheItemsTimeIsSetBeforeTheChildren)
{
    std::vector<std::string> log;
    auto* holder = static_cast<ArrayItem*>(root->addChild(new ArrayItem(new TimedTool("item", log))));
    holder->addChild(new TimedTool("child", log));
    holder->setTime();
    EXPECT_EQ(log, (std::vector<std::string>{"item", "child"}));
}

TEST_F(ToolItemTest, ATranslationBeforeAnyTransformLeavesItAsItIs)
{
    const mat34 b{{0, 2, 0, -2, 0, 0, 0, 0, 3, 1, 2, 3}};
    EXPECT_EQ(multiplyTransforms(translationTransform(dvec3(5, -6, 7)), b), b);
    // Only the 3x3 part of a is taken.
    const mat34 halved = multiplyTransforms(diagonalTransform(0.5, dvec3(9, 9, 9)), b);
    EXPECT_EQ(halved, (mat34{{0, 1, 0, -1, 0, 0, 0, 0, 1.5, 1, 2, 3}}));
}

using ToolItemDeathTest = ToolItemTest;

TEST_F(ToolItemDeathTest, AnAxisToolItemNeedsACurve)
{
    EXPECT_DEATH({ ToolItemAxis axis(elementOfKind(ElementKindMesh), nullptr, mat34(), mat34(), mat34(), Material::DEFAULT_WORDS); },
                 "axis->isCurve\\(\\)");
}

} // namespace
} // namespace tav::test
