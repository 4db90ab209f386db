// The draw tool's slot as undo steps: setting it, taking it out and who owns the tool taken out.

#include "Scene/SceneFixtures.h"

#include "OpenGL/ToolViews/DrawTool.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/ViewActions/ViewActions.h"

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

class DrawToolTest : public SceneTest {
protected:
    void TearDown() override
    {
        drawTool = nullptr;
        SceneTest::TearDown();
    }
};

TEST_F(DrawToolTest, TheToolTakenOutOfTheSlotComesBackOnUndoAndDiesWithItsStep)
{
    const int tools = Tool::COUNT, elements = Element::COUNT;
    drawTool = newTool(elementOfKind(ElementKindMesh));
    Tool* drawn = drawTool;
    history.clearCommands();
    history.pushCommand(std::make_unique<CommandResetDrawTool>());
    EXPECT_EQ(drawTool, nullptr);
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.last()->kind, 9);
    EXPECT_EQ(history.last()->name(), "Reset Draw Tool");
    history.moveTo(-1);
    EXPECT_EQ(drawTool, drawn);
    history.moveTo(0);
    EXPECT_EQ(drawTool, nullptr);
    history.clearCommands();
    EXPECT_EQ(Tool::COUNT, tools) << "destroyed in the done state, the step deletes the tool";
    EXPECT_EQ(Element::COUNT, elements);

    // Undone, the slot has the tool, which the step leaves alone.
    drawTool = newTool();
    std::unique_ptr<Tool> kept(drawTool);
    history.clearCommands();
    history.pushCommand(std::make_unique<CommandResetDrawTool>());
    history.moveTo(-1);
    history.clearCommands();
    EXPECT_EQ(drawTool, kept.get());
    drawTool = nullptr;
}

TEST_F(DrawToolTest, AToolTakenOutWhileRecordingIsOffIsDeletedAtOnceUnlessItJoinedATree)
{
    const int tools = Tool::COUNT;
    history.recording = false;
    drawTool = newTool();
    history.pushCommand(std::make_unique<CommandResetDrawTool>());
    EXPECT_EQ(drawTool, nullptr);
    EXPECT_EQ(Tool::COUNT, tools);

    Tool* placed = root->addChild(newTool());
    drawTool = placed;
    history.pushCommand(std::make_unique<CommandResetDrawTool>());
    EXPECT_EQ(placed->Parent, root.get()) << "the tree owns a placed tool";
    history.recording = true;
}

TEST_F(DrawToolTest, SettingTheSlotIsUndoneToNoDrawTool)
{
    const std::unique_ptr<Tool> drawn(newTool());
    drawTool = drawn.get();
    history.clearCommands();
    history.pushCommand(std::make_unique<CommandSetDrawTool>());
    EXPECT_EQ(history.last()->kind, 8);
    history.moveTo(-1);
    EXPECT_EQ(drawTool, nullptr);
    history.moveTo(0);
    EXPECT_EQ(drawTool, drawn.get());
    history.clearCommands();
}

// The draw tool a drawing prepares is a copy of the Tool box's tool with an element of its own, set
// as one step that undo takes back to no draw tool; without a Tool-box tool nothing happens.
TEST_F(DrawToolTest, PreparingADrawIsOneStepThatUndoesToNoDrawTool)
{
    const std::unique_ptr<Tool> palette(newTool(elementOfKind(ElementKindMesh)));
    {
        ToolView box{true, ToolViewTool};
        history.clearCommands();
        prepareDrawTool();
        EXPECT_EQ(drawTool, nullptr);
        EXPECT_EQ(history.count(), 0);

        box.activeTool = palette.get();
        prepareDrawTool();
    }
    toolViewsByKind.erase(ToolViewTool);
    ASSERT_NE(drawTool, nullptr);
    const std::unique_ptr<Tool> drawn(drawTool);
    EXPECT_EQ(drawn->Parent, nullptr);
    ASSERT_NE(drawn->element(), nullptr);
    EXPECT_NE(drawn->element(), palette->element()) << "an element of its own";
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.last()->name(), "Prepare Draw");
    history.moveTo(-1);
    EXPECT_EQ(drawTool, nullptr);
    history.moveTo(0);
    EXPECT_EQ(drawTool, drawn.get());
    history.clearCommands();
}

} // namespace
} // namespace tav::test
