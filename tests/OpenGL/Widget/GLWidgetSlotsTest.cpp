// The widget's material slot: what the mask takes from the given material reaches every object of
// the newest object change, and one undo of that change brings all of them back.

#include "OpenGL/Widget/GLWidget.h"

#include "Scene/History/SceneHistory.h"
#include "Scene/ParameterCommands.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

// The fixture gives each test an empty history and two linked, selected tools under the scene
// root. The tests push a material command by hand, call the widget's slot, which edits the newest
// history entry, and then step the history back to see what that entry restores.
class ChangeMaterialObjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        History::instance().clearCommands();
        History::instance().enabled = true;
        Scene& scene = Scene::instance();
        a = scene.root->addChild(new Tool(Shared<Element>(), mat34(), mat34(), Material()));
        // The flag is set before the clone is made, so the duplicate starts from an already
        // selected tool.
        a->flags |= Tool::FlagSelected;
        // A linked, selected duplicate: the material action reaches both.
        b = scene.root->addChild(a->clone(true, mat34(), mat34()));
        scene.rebuildInstances(false);
        // The index is read only after the rebuild, when both tools are in the tree, since the
        // commands find their objects through it.
        pickId = scene.toolIndex(a);
    }
    void TearDown() override { History::instance().clearCommands(); }

    GLWidget widget{nullptr};
    Tool* a = nullptr;
    Tool* b = nullptr;
    int32_t pickId = 0;
};

TEST_F(ChangeMaterialObjectsTest, TheMaskChoosesWhatEveryObjectOfTheChangeTakes)
{
    Material source;
    source.setLit(true);
    source.value = 0.25f;
    // Flipping the top 13 bits makes the source's words differ from the default ones the tools
    // start with, so equal words later prove that the colour was taken.
    source.words[0] ^= 0xFFF80000u; // another red channel
    const struct {
        const char* what;
        uint32_t toolFlags, sourceFlags, mask;
        uint32_t flags;   // the tools' flags afterwards
        bool takesColour; // and whether they took the red channel and the value
    } cases[] = {
        {"0x2000 over 0x4000", Material::FlagAdd, Material::FlagEmissive, Material::FlagEmissive,
         Material::FlagEmissive, false},
        {"0x6000 with both: 0x2000 wins", 0, Material::FlagAdd | Material::FlagEmissive,
         Material::FlagAdd | Material::FlagEmissive, Material::FlagEmissive, false},
        {"0x4000 cleared when the source has none", Material::FlagAdd, 0, Material::FlagAdd, 0, false},
        {"flags, colour and value", Material::FlagGlower, Material::FlagLit,
         Material::FlagLit | Material::FlagGlower | Material::MaskColor | Material::MaskValue, Material::FlagLit, true},
        {"an unmasked flag stays", Material::FlagFlipped, Material::FlagLit, Material::FlagLit,
         Material::FlagFlipped | Material::FlagLit, false},
    };
    // In the first row the tools hold 0x4000 and the mask names only 0x2000, yet 0x4000 must go:
    // the two flags exclude each other even when one is unmasked. In the fourth row the glower
    // flag is masked but absent from the source, so it is cleared while the lit flag is set.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With the history emptied, the command pushed below sits at index 0 and is the only one
        // the step back undoes.
        History::instance().clearCommands();
        for (Tool* tool : {a, b})
            tool->material = Material::withFlagsAndValue(Material().words, c.toolFlags, 1.0f);
        // One copy serves for both tools, as the loop above gave them equal materials.
        const Material before = a->material;
        History::instance().pushCommand(std::make_unique<CommandMaterialObjects>(pickId, true, false));
        source.flags = c.sourceFlags;
        widget.ChangeMaterialObjects(source, int(c.mask));
        for (Tool* tool : {a, b}) {
            EXPECT_EQ(tool->material.flags, c.flags);
            EXPECT_EQ(tool->material.words == source.words, c.takesColour);
            EXPECT_EQ(tool->material.value, c.takesColour ? 0.25f : 1.0f);
        }
        // Index -1 is the state before the first command, so this undoes the command together with
        // what the slot added to it.
        History::instance().moveTo(-1);
        EXPECT_EQ(a->material, before);
        EXPECT_EQ(b->material, before);
    }
}

// The interaction's group is still open while the material is edited.
TEST_F(ChangeMaterialObjectsTest, TheChangeMayWaitInAnOpenGroup)
{
    Material source;
    source.flags = Material::FlagEmissive;
    History& history = History::instance();
    history.openGroup("Material", false);
    history.pushCommand(std::make_unique<CommandMaterialObjects>(pickId, true, false));
    widget.ChangeMaterialObjects(source, Material::FlagEmissive);
    history.closeGroup();
    EXPECT_TRUE(a->material.hasFlag(Material::FlagEmissive));
    EXPECT_TRUE(b->material.hasFlag(Material::FlagEmissive));
    history.moveTo(-1);
    EXPECT_FALSE(a->material.hasFlag(Material::FlagEmissive));

    // A closed group is a finished action.
    history.moveTo(0);
    // Redoing the group brought the flag back; clearing it by hand means it could only return if
    // the slot still reached into the closed group.
    a->material.flags = 0;
    widget.ChangeMaterialObjects(source, Material::FlagEmissive);
    EXPECT_FALSE(a->material.hasFlag(Material::FlagEmissive));
}

TEST_F(ChangeMaterialObjectsTest, WithoutAnObjectChangeNothingChanges)
{
    const Material before = a->material;
    Material source;
    source.flags = Material::FlagEmissive;
    // Here the history is empty, so there is no command to extend.
    widget.ChangeMaterialObjects(source, Material::FlagEmissive);
    History::instance().pushCommand(std::make_unique<CommandMaterialObject>(a, false));
    widget.ChangeMaterialObjects(source, Material::FlagEmissive);
    EXPECT_EQ(a->material, before) << "a single object's material step is no object change";
}

} // namespace
} // namespace tav::test
