// The tool-view commands over the real history: the active tool and the box slot exchanged, the
// creation mode with the part boxes it marks, the custom tools registered and unregistered at
// their positions, and the view's Delete on each kind of box.

#include "OpenGL/ToolViews/CommandsToolView.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/TextureManager.h"
#include "OpenGL/ToolViews/ToolViewFixtures.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/History/RecordingPause.h"

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

class CommandsToolViewTest : public ToolBoxTest {
protected:
    // Registers a new plain tool as a custom tool; answers the tool.
    Tool* registerNewTool()
    {
        Tool* tool = newTool();
        registerCustomTool(false, tool, mat34(), false);
        return tool;
    }
};

// Undo gives the view and the slot the tool before, redo the new one again, the same objects.
TEST_F(CommandsToolViewTest, SetActiveToolExchangesTheToolOfViewAndSlot)
{
    ToolView& item = boxView(ToolViewItem);
    item.ReceiveSimpleTool(13, false, nullptr, mat34());
    Tool* first = item.activeTool;
    item.ReceiveSimpleTool(16, false, nullptr, mat34());
    Tool* second = item.activeTool;
    ASSERT_NE(first, second);
    EXPECT_EQ(itemToolSlot.tool, second);
    history.moveTo(history.index - 1);
    EXPECT_EQ(item.activeTool, first);
    EXPECT_EQ(itemToolSlot.tool, first);
    history.moveTo(history.index + 1);
    EXPECT_EQ(item.activeTool, second);
    EXPECT_EQ(itemToolSlot.tool, second);
}

// Undoing a part box's drag restores its transform in one step and marks the Tool box changed.
TEST_F(CommandsToolViewTest, UndoingAPartBoxDragMarksTheToolBoxChanged)
{
    ToolView& section = boxView(ToolViewSection);
    section.ReceiveSimpleTool(30, false, nullptr, mat34());
    section.mousePress(2);
    section.mouseDrag(5.0f, 0.0f, false);
    section.mouseRelease(2);
    ToolView& toolBox = boxView(ToolViewTool);
    toolBox.pendingRenders = 0;
    history.moveTo(history.index - 1);
    EXPECT_EQ(section.camera.position, dvec3());
    EXPECT_GT(toolBox.pendingRenders, 0);
}

// Mode 25 (Tube) marks the Axis and Section boxes and asks them to open, not the Item box; going
// back to mode 1 clears every mark and leaves the open requests alone.
TEST_F(CommandsToolViewTest, TheCreationModeMarksThePartBoxesItNeeds)
{
    uiToolBox* item = boxOf(ToolViewItem);
    uiToolBox* axis = boxOf(ToolViewAxis);
    uiToolBox* section = boxOf(ToolViewSection);
    creationMode = 1;
    auto command = std::make_unique<CommandSetToolCreation>(CreationTube);
    command->swap();
    history.pushCommand(std::move(command));
    EXPECT_EQ(creationMode, CreationTube);
    EXPECT_FALSE(item->highlight);
    EXPECT_EQ(item->pendingOpen, 0);
    EXPECT_TRUE(axis->highlight);
    EXPECT_EQ(axis->pendingOpen, 1);
    EXPECT_TRUE(section->highlight);
    EXPECT_EQ(section->pendingOpen, 1);
    history.moveTo(history.index - 1);
    EXPECT_EQ(creationMode, 1);
    for (uiToolBox* box : {item, axis, section})
        EXPECT_FALSE(box->highlight) << box->name;
    EXPECT_EQ(axis->pendingOpen, 1) << "the open state stays";
    EXPECT_TRUE(boxOf(ToolViewTool)->highlight);
}

// A registration undone and redone leaves one entry, a new view for the same tool and transform
// at the same position.
TEST_F(CommandsToolViewTest, ARegistrationUndoneAndRedoneLeavesOneEntry)
{
    registerNewTool();
    const mat34 at = toMat34(dmat3(), dvec3(7, 8, 9));
    Tool* tool = newTool();
    registerCustomTool(false, tool, at, false);
    ASSERT_EQ(customTools().size(), 2u);
    EXPECT_EQ(history.last()->name(), "Register Tool");
    history.moveTo(history.index - 1);
    EXPECT_EQ(customTools().size(), 1u);
    history.moveTo(history.index + 1);
    ASSERT_EQ(customTools().size(), 2u);
    EXPECT_EQ(customTools()[1]->activeTool, tool);
    EXPECT_EQ(customTools()[1]->camera.position, dvec3(7, 8, 9));
    EXPECT_EQ(customTools()[1]->kind, ToolViewCustomTool);
    EXPECT_FALSE(customTools()[1]->inToolBox);
    EXPECT_EQ(customTools()[1]->preview->Width, 64);
}

// An undone registration that leaves the history frees its tool, once: a copy the registration
// made, whose creation the same undo took back, and a tool made outside the history (as a loaded
// one is), which has no other owner.
TEST_F(CommandsToolViewTest, AnUndoneRegistrationLeavingTheHistoryFreesItsTool)
{
    const std::unique_ptr<Tool> source(newTool());
    Tool* loaded = nullptr;
    {
        RecordingPause pause;
        loaded = newTool();
    }
    const int32_t live = Tool::COUNT;
    registerCustomTool(true, source.get(), mat34(), true);
    registerCustomTool(false, loaded, mat34(), false);
    EXPECT_EQ(Tool::COUNT, live + 1);
    history.moveTo(history.index - 2);
    EXPECT_TRUE(customTools().empty());
    history.clearCommands();
    EXPECT_EQ(Tool::COUNT, live - 1);
}

// Unregistering the third of five and undoing it puts a new view for the same tool back at
// position 2; the tool's deletion is undone in the same step.
TEST_F(CommandsToolViewTest, TheThirdOfFiveUnregisteredAndUndoneIsBackAtTwo)
{
    std::vector<Tool*> tools;
    for (int i = 0; i < 5; ++i)
        tools.push_back(registerNewTool());
    ToolView* third = customTools()[2];
    third->Delete();
    ASSERT_EQ(customTools().size(), 4u);
    EXPECT_EQ(customTools()[2]->activeTool, tools[3]);
    EXPECT_EQ(history.last()->name(), "Unregister Tool");
    history.moveTo(history.index - 1);
    ASSERT_EQ(customTools().size(), 5u);
    EXPECT_EQ(customTools()[2]->activeTool, tools[2]);
    history.moveTo(history.index + 1);
    ASSERT_EQ(customTools().size(), 4u);
    EXPECT_EQ(customTools()[2]->activeTool, tools[3]);
    // The unregistered tool is owned by its delete command, now in effect.
    tools.erase(tools.begin() + 2);
    for (Tool* tool : tools)
        EXPECT_NE(std::find_if(customTools().begin(), customTools().end(),
                               [&](const ToolView* view) { return view->activeTool == tool; }),
                  customTools().end());
}

// Delete of every entry in turn, as the main window clears the custom tools: each view is gone
// before the next is asked, and nothing of a deleted view is read (the sanitizers watch).
TEST_F(CommandsToolViewTest, DeletingEveryCustomToolInTurnEmptiesTheList)
{
    for (int i = 0; i < 3; ++i)
        registerNewTool();
    const std::deque<ToolView*> views = customTools();
    {
        HistoryGroup group("Clear Custom Tools");
        for (ToolView* view : views)
            view->Delete();
    }
    EXPECT_TRUE(customTools().empty());
    history.moveTo(history.index - 1);
    EXPECT_EQ(customTools().size(), 3u);
}

// Delete on the Item box empties the Tool box first, then the Item box, as one "Set Tool" step,
// with the creation mode back at 0; one undo restores both and the mode.
TEST_F(CommandsToolViewTest, DeleteOnThePartBoxEmptiesTheToolBoxFirstInOneStep)
{
    ToolView& toolBox = boxView(ToolViewTool);
    ToolView& item = boxView(ToolViewItem);
    toolBox.ReceiveSimpleTool(13, false, nullptr, mat34());
    item.ReceiveSimpleTool(17, false, nullptr, mat34());
    Tool* main = toolBox.activeTool;
    Tool* held = item.activeTool;
    ASSERT_EQ(creationMode, 1);
    const int32_t steps = history.count();
    item.Delete();
    EXPECT_EQ(history.count(), steps + 1);
    EXPECT_EQ(history.last()->name(), "Set Tool");
    const auto* group = dynamic_cast<const SuperCommand*>(history.last());
    ASSERT_TRUE(group);
    ASSERT_FALSE(group->commands.empty());
    EXPECT_EQ(group->commands.front()->name(), "Set Tool") << "the Tool box's own group first";
    EXPECT_EQ(toolBox.activeTool, nullptr);
    EXPECT_EQ(item.activeTool, nullptr);
    EXPECT_EQ(mainToolSlot.tool, nullptr);
    EXPECT_EQ(creationMode, 0);
    history.moveTo(history.index - 1);
    EXPECT_EQ(toolBox.activeTool, main);
    EXPECT_EQ(item.activeTool, held);
    EXPECT_EQ(creationMode, 1);
}

// Delete on the Alpha box lets the brush image go (the texture cache keeps an image it holds);
// on an empty box of another kind it records nothing.
TEST_F(CommandsToolViewTest, DeleteOnTheAlphaBoxDropsTheBrushImage)
{
    Rendering& rendering = Rendering::instance();
    ToolView& alpha = boxView(ToolViewAlpha);
    rendering.Alpha = new Texture2D(4, 4, GL_R32F, GL_RED, GL_FLOAT, GL_CLAMP_TO_EDGE, GL_NEAREST);
    alpha.Delete();
    EXPECT_EQ(rendering.Alpha, nullptr);
    EXPECT_GT(alpha.pendingRenders, 0);

    Shared<Texture> cached(new Texture2D(4, 4, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE, GL_LINEAR));
    TextureManager::instance().add("alpha-box-test", cached);
    rendering.Alpha = static_cast<Texture2D*>(cached.object);
    alpha.Delete();
    EXPECT_EQ(rendering.Alpha, nullptr);
    EXPECT_EQ(TextureManager::instance().keyOf(cached.object), "alpha-box-test") << "still cached, still alive";

    const int32_t steps = history.count();
    boxView(ToolViewAxis).Delete();
    EXPECT_EQ(history.count(), steps);
}

// register without a change in between registers once; with Force again.
TEST_F(CommandsToolViewTest, RegisteringTwiceWithoutAChangeRegistersOnce)
{
    ToolView& box = boxView(ToolViewTool);
    box.ReceiveSimpleTool(13, false, nullptr, mat34());
    box.registerTool();
    box.registerTool();
    EXPECT_EQ(customTools().size(), 1u);
    box.registerTool(true);
    EXPECT_EQ(customTools().size(), 2u);
    EXPECT_NE(customTools()[0]->activeTool, box.activeTool);
    EXPECT_FALSE(customTools()[0]->activeTool->isLinked()) << "the copy leaves the box tool's ring";
    EXPECT_EQ(customTools()[0]->activeTool->element(), box.activeTool->element()) << "a ready tool shares";
}

} // namespace
} // namespace tav::test
