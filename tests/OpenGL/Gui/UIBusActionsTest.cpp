// The GUI's deferred actions that pass a request to the main window: each emits its one signal with
// the GUI's choices at the time it runs, and the two deletes clear both pending confirmations. The
// outliner's hierarchy visibility touches the visible bit alone.

#include "OpenGL/Gui/UIBusActions.h"
#include "OpenGL/Editors/OutlinerVisibility.h"
#include "OpenGL/Gui/UIActionQueue.h"

#include "Communicate.h"
#include "OpenGL/Gui/GuiState.h"
#include "Scene/ToolTree/Tool.h"

#include <QSignalSpy>
#include <QVariantList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tav::test {
namespace {

TEST(UIBusActionsTest, EachActionEmitsItsSignalWithTheGuisChoices)
{
    Tool tool{Shared<Element>(), mat34(), mat34(), Material()};
    // The four numbers all differ, so a swapped or wrong choice shows in the arguments. A shader
    // layer action must send the layer first and the group second: 2, 3.
    gChosenCommonInclude = 4;
    gChosenShaderLayer = 2;
    gChosenShaderLayerGroup = 3;
    gChosenCameraKey = 7;
    gObjectMenuTarget = &tool;
    // The signals carry the tool as a void pointer, so the expected QVariant must hold that same
    // type to compare equal.
    void* const toolPointer = &tool;
    Communicate* bus = &Communicate::instance();
    struct Row {
        const char* name;
        UIAction action;
        // A function that makes the spy, not the spy itself, because a QSignalSpy counts from its
        // construction. ShaderLayerMoveUp and its duplicate variant emit the same signal, so spies
        // built with the table would also count the other row's emission.
        std::function<std::unique_ptr<QSignalSpy>()> spy;
        QVariantList arguments;
        bool clearsConfirmations;
    };
    // Each move and its duplicating variant share one signal and differ only in the last argument,
    // which is true for the duplicate.
    const Row rows[] = {
        {"CommonDelete",
         uiActionCommonDelete,
         [&] { return std::make_unique<QSignalSpy>(bus, &Communicate::CommonDelete); },
         {4},
         true},
        {"IncludesOpen",
         uiActionIncludesOpen,
         [&] { return std::make_unique<QSignalSpy>(bus, &Communicate::IncludesOpen); },
         {},
         false},
        {"KeyframeDelete",
         uiActionKeyframeDelete,
         [&] { return std::make_unique<QSignalSpy>(bus, &Communicate::KeyframeDelete); },
         {7},
         false},
        {"ObjectShaderLoad",
         uiActionObjectShaderLoad,
         [&] { return std::make_unique<QSignalSpy>(bus, &Communicate::ObjectShaderLoad); },
         {QVariant::fromValue(toolPointer)},
         false},
        {"ObjectShaderSave",
         uiActionObjectShaderSave,
         [&] { return std::make_unique<QSignalSpy>(bus, &Communicate::ObjectShaderSave); },
         {QVariant::fromValue(toolPointer)},
         false},
        {"ShaderLayerDelete",
         uiActionShaderLayerDelete,
         [&] { return std::make_unique<QSignalSpy>(bus, &Communicate::ShaderLayerDelete); },
         {2, 3},
         true},
        {"ShaderLayerLoad",
         uiActionShaderLayerLoad,
         [&] { return std::make_unique<QSignalSpy>(bus, &Communicate::ShaderLayerLoad); },
         {2, 3},
         false},
        {"ShaderLayerSave",
         uiActionShaderLayerSave,
         [&] { return std::make_unique<QSignalSpy>(bus, &Communicate::ShaderLayerSave); },
         {2, 3},
         false},
        {"ShaderLayerMoveUp",
         uiActionShaderLayerMoveUp,
         [&] { return std::make_unique<QSignalSpy>(bus, &Communicate::ShaderLayerMoveUp); },
         {2, 3, false},
         false},
        {"ShaderLayerMoveDown",
         uiActionShaderLayerMoveDown,
         [&] { return std::make_unique<QSignalSpy>(bus, &Communicate::ShaderLayerMoveDown); },
         {2, 3, false},
         false},
        {"ShaderLayerMoveUpDuplicate",
         uiActionShaderLayerMoveUpDuplicate,
         [&] { return std::make_unique<QSignalSpy>(bus, &Communicate::ShaderLayerMoveUp); },
         {2, 3, true},
         false},
        {"ShaderLayerMoveDownDuplicate",
         uiActionShaderLayerMoveDownDuplicate,
         [&] { return std::make_unique<QSignalSpy>(bus, &Communicate::ShaderLayerMoveDown); },
         {2, 3, true},
         false},
        {"SoundsOpen",
         uiActionSoundsOpen,
         [&] { return std::make_unique<QSignalSpy>(bus, &Communicate::SoundsOpen); },
         {},
         false},
        {"TexturesOpen",
         uiActionTexturesOpen,
         [&] { return std::make_unique<QSignalSpy>(bus, &Communicate::TexturesOpen); },
         {},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both flags are raised anew for each row. That way a delete is seen to clear both,
        // including the one that is not its own, and the other actions are seen to leave both
        // raised.
        gCommonDeletePending = true;
        gShaderLayerDeletePending = true;
        // The spy must exist before the action runs, or the emission would be missed.
        const std::unique_ptr<QSignalSpy> spy = row.spy();
        row.action();
        // Stops here on a missing signal, because first() needs at least one recorded emission.
        ASSERT_EQ(spy->count(), 1);
        // Compares the whole argument list, so the number and order of the arguments count too.
        // The actions that open something must send an empty list.
        EXPECT_EQ(spy->first(), row.arguments);
        EXPECT_EQ(gCommonDeletePending, !row.clearsConfirmations);
        EXPECT_EQ(gShaderLayerDeletePending, !row.clearsConfirmations);
    }
    // The global points at a tool on this function's stack, so it must be cleared before the tool
    // goes away. The pending flags are lowered for the tests that follow.
    gObjectMenuTarget = nullptr;
    gCommonDeletePending = false;
    gShaderLayerDeletePending = false;
}

TEST(UIBusActionsTest, HierarchyVisibilityTouchesTheVisibleBitOnly)
{
    Tool tool{Shared<Element>(), mat34(), mat34(), Material()};
    // Two other flags are set beside the visible one, so that a callback that assigned the whole
    // field would show.
    tool.flags = Tool::FlagVisible | Tool::FlagSelected | Tool::FlagGearMark;
    hideToolCallback(&tool);
    EXPECT_EQ(tool.flags, Tool::FlagSelected | Tool::FlagGearMark);
    // Hiding a hidden tool must change nothing; a callback that toggled the bit would make the
    // tool visible again here.
    hideToolCallback(&tool);
    EXPECT_EQ(tool.flags, Tool::FlagSelected | Tool::FlagGearMark);
    showToolCallback(&tool);
    EXPECT_EQ(tool.flags, Tool::FlagVisible | Tool::FlagSelected | Tool::FlagGearMark);
}

} // namespace
} // namespace tav::test
