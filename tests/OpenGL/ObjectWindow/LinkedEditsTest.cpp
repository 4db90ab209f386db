// A panel's edit over the linked objects: one named history group for two or more selected
// members of the ring, none for one object.

#include "OpenGL/ObjectWindow/LinkedEdits.h"

#include "Scene/ParameterCommands.h"
#include "Scene/SceneFixtures.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

class LinkedEditsTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        first = addToRoot();
        second = addToRoot();
        first->link(second);
        first->flags |= Tool::FlagSelected;
        second->flags |= Tool::FlagSelected;
        resetHistory();
    }

    // Each edited object gets a material step of its own.
    void editMaterial(bool modifyLinked)
    {
        editLinked(modifyLinked, first, true, "Change Material", false, [](Tool& tool) {
            History::instance().pushCommand(new CommandMaterialObject(&tool, false));
        });
    }

    Tool* first = nullptr;
    Tool* second = nullptr;
};

TEST_F(LinkedEditsTest, TwoLinkedObjectsEditInOneGroupAndOneObjectWithout)
{
    editMaterial(true);
    ASSERT_EQ(history.commands.size(), 1u);
    EXPECT_EQ(entry(0)->name(), "Change Material");
    EXPECT_EQ(static_cast<SuperCommand*>(entry(0))->commands.size(), 2u);

    resetHistory();
    editMaterial(false);
    ASSERT_EQ(history.commands.size(), 1u);
    EXPECT_FALSE(entry(0)->isSuper()) << "the target alone, without a group";

    second->flags &= ~Tool::FlagSelected;
    resetHistory();
    editMaterial(true);
    EXPECT_FALSE(entry(0)->isSuper()) << "one selected member";
}

} // namespace
} // namespace tav::test
