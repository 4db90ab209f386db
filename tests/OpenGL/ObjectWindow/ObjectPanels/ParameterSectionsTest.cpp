// The object window's material, gear, SDF map and object-shader sections: how their edits become
// undo steps, and the shader header's colour by the last compile.

#include "OpenGL/ObjectWindow/ObjectPanels/ParameterSections.h"

#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/ObjectWindow/ObjectPanels/PanelFixture.h"
#include "OpenGL/Gui/GuiState.h"
#include "Scene/ParameterCommands.h"
#include "Scene/Tools/Gear.h"
#include "Scene/Tools/SDFTool/SDFMapTool.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

// Both tools are linked and selected, so whether an edit reaches the second one depends on the
// modifyLinked argument alone.
class MaterialSectionTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        first = root->addChild(newTool());
        second = root->addChild(newTool());
        first->link(second);
        first->flags |= Tool::FlagSelected;
        second->flags |= Tool::FlagSelected;
        // Cleared after the setup so that the command counts in the tests cover material edits and
        // nothing from adding or linking the tools.
        resetHistory();
        // A global, cleared before and after each test, since a leftover true would make the first
        // edit start a step of its own.
        gMenuMaterialFresh = false;
    }
    void TearDown() override
    {
        gMenuMaterialFresh = false;
        PanelTest::TearDown();
    }

    // Edits a copy and hands it over with a mask naming the one property that changed, as a slider
    // would for each frame of a drag.
    void editRough(float percent, bool modifyLinked)
    {
        Material edited = first->material;
        edited.setRoughPercent(percent);
        applyMaterialEdit(*first, edited, Material::MaskRough, modifyLinked);
    }

    Tool* first = nullptr;
    Tool* second = nullptr;
};

TEST_F(MaterialSectionTest, ADragRightAfterOpeningIsOneStepOfItsOwn)
{
    editRough(10, false); // an edit from before the window opened
    // The first edit of the drag uses the flag up: 20 opens a new step instead of joining the edit
    // to 10, then 30 and 40 merge into it. That makes two commands, and one undo goes back to 10.
    gMenuMaterialFresh = true;
    for (float percent : {20.0f, 30.0f, 40.0f})
        editRough(percent, false);
    EXPECT_FALSE(gMenuMaterialFresh);
    ASSERT_EQ(history.commands.size(), 2u) << "the earlier edit, then the whole drag";
    history.undo();
    EXPECT_NEAR(first->material.roughPercent(), 10.0f, 0.05f);
}

TEST_F(MaterialSectionTest, TwoSelectedLinkedCopiesChangeInOneGroupAndTheFlagOffChangesOne)
{
    Material edited = first->material;
    edited.setMetalPercent(75);
    applyMaterialEdit(*first, edited, Material::MaskMetal, true);
    ASSERT_EQ(history.commands.size(), 1u);
    // The cast is unchecked, so isSuper() is asserted before the members that only a group has are
    // read.
    auto* group = static_cast<SuperCommand*>(history.commands.front().get());
    ASSERT_TRUE(group->isSuper());
    EXPECT_EQ(group->label, "Change Material");
    EXPECT_EQ(group->commands.size(), 2u);
    EXPECT_NEAR(second->material.metalPercent(), 75.0f, 0.05f);

    resetHistory();
    // The same edited copy is used again, now with 25. The second tool must still show the 75 it
    // got from the linked edit.
    edited.setMetalPercent(25);
    applyMaterialEdit(*first, edited, Material::MaskMetal, false);
    ASSERT_EQ(history.commands.size(), 1u);
    EXPECT_FALSE(history.commands.front()->isSuper());
    EXPECT_NEAR(second->material.metalPercent(), 75.0f, 0.05f) << "the copy keeps its material";
}

class GearSectionTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        gear = static_cast<Gear*>(root->addChild(new Gear(12, 0.8f, 0.95f, 1.05f, 0.2f, 0, mat34(), mat34(), Material())));
        resetHistory();
        uiActionQueue.clear();
    }
    void TearDown() override
    {
        uiActionQueue.clear();
        PanelTest::TearDown();
    }

    Gear* gear = nullptr;
};

TEST_F(GearSectionTest, AnUnchangedGearDropsItsSnapshotAndAChangeQueuesTheRebuild)
{
    // Several frames, because a snapshot that was wrongly kept could be pushed in a later frame
    // than the one that took it.
    for (int i = 0; i < 3; ++i)
        sectionFrame([&](int& counter) { drawGearSection(*gear, counter); });
    EXPECT_TRUE(history.commands.empty());
    EXPECT_TRUE(uiActionQueue.empty());

    // Taken before the teeth change, since undo restores what the snapshot holds: 12, not 20.
    auto snapshot = std::make_unique<CommandGearSave>(gear);
    gear->teeth = 20;
    finishGearEdit(*gear, std::move(snapshot), true, false);
    ASSERT_EQ(history.commands.size(), 1u);
    // The rebuild is queued and not run inside the edit, so exactly one action is waiting.
    EXPECT_EQ(uiActionQueue.size(), 1u);
    history.undo();
    EXPECT_EQ(gear->teeth, 12);
}

TEST_F(GearSectionTest, InvertRadiiPushesTheSnapshotThenTheFlip)
{
    // The radii are mirrored about 1: the inner 0.8 becomes 2 - 0.8 = 1.2 and the outer 1.05
    // becomes 0.95.
    finishGearEdit(*gear, std::make_unique<CommandGearSave>(gear), false, true);
    EXPECT_FLOAT_EQ(gear->innerRadius, 1.2f);
    EXPECT_FLOAT_EQ(gear->outerRadius, 0.95f);
    EXPECT_TRUE(uiActionQueue.empty()) << "the flip rebuilds at once";
    ASSERT_FALSE(history.commands.empty());
    // The snapshot and the flip are pushed one after the other, so everything is undone before the
    // first radii are compared.
    while (history.canUndo())
        history.undo();
    EXPECT_FLOAT_EQ(gear->innerRadius, 0.8f);
    EXPECT_FLOAT_EQ(gear->outerRadius, 1.05f);
}

TEST_F(PanelTest, AnSDFMapFrameWithoutEditsPushesNothing)
{
    auto* map = static_cast<SDFMapTool*>(root->addChild(new SDFMapTool("", mat34(), mat34(), Material())));
    resetHistory();
    for (int i = 0; i < 3; ++i)
        sectionFrame([&](int& counter) { drawSDFMapSection(*map, counter); });
    EXPECT_TRUE(history.commands.empty());
}

TEST_F(PanelTest, TheShaderHeaderShowsTheLastCompileOnlyOnceThereWasOne)
{
    Tool* tool = root->addChild(newTool());
    bool editorOpen = false;
    // Opaque green and red in ImGui's default packing, which keeps red in the lowest byte.
    constexpr ImU32 OK = 0xFF00FF00, FAILED = 0xFF0000FF;
    const auto shaderFrame = [&] { sectionFrame([&](int& counter) { drawObjectShaderSection(*tool, counter, editorOpen); }); };
    shaderFrame();
    EXPECT_FALSE(drewColour(OK) || drewColour(FAILED)) << "never compiled";
    // 0 means that the compile failed and 1 that it succeeded. The untouched value drawn above
    // must count as neither, or a new shader would look failed.
    tool->objectShader.compileResult = 0;
    shaderFrame();
    EXPECT_TRUE(drewColour(FAILED));
    tool->objectShader.compileResult = 1;
    shaderFrame();
    EXPECT_TRUE(drewColour(OK));
    EXPECT_FALSE(editorOpen);
}

} // namespace
} // namespace tav::test
