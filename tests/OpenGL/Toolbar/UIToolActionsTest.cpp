// The sculpt brush and assemble tool buttons run from the deferred queue: each selects its code
// and names it on screen, the alternate-add switches choose the boolean family, a tool box's
// ToolPick switches the pick, and a busy main view drops them all.

#include "OpenGL/Toolbar/UIToolActions.h"
#include "OpenGL/Toolbar/ToolbarSnapshot.h"

#include "Communicate.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Action.h"
#include "TextHelpers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {
namespace {

class UIToolActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UI::instance();
        uiActionQueue.clear();
        saved = actions();
        actions().setAction(ActionInsert);
        runDeferredActions();
    }
    void TearDown() override
    {
        toolbar.restore();
        uiActionQueue.clear();
        mainView = savedView;
        for (uiToolBox* box : UI::instance().toolBoxes)
            for (uiImageButton* button : box->buttons)
                button->checked = false;
        actions() = saved;
    }

    static ActStruct& actions() { return ActStruct::instance(); }
    // A press on the button as the toolbar makes it, with the queue run after the frame.
    static void press(const std::string& id)
    {
        UI::instance().button(id)->click();
        runDeferredActions();
    }
    // The selector's handler alone, as the queue runs it: a press would also run the handler of the
    // button its group unchecks.
    static void select(const std::string& id)
    {
        uiActionQueue.push_back(uiToolSelectorFor(id)->handler);
        runDeferredActions();
    }
    static std::string shownMessage() { return Communicate::instance().takeMessage(0.0f); }

    ActStruct saved = ActStruct::instance();
    GLView* savedView = mainView;
    // The faces and checks the selections moved, as they were built.
    ToolbarSnapshot toolbar;
};

struct SelectorCase {
    const char* id;
    int32_t code;
    const char* message;
};

// Every selector: its code and its text, the group prefix and the id unless it has its own.
const std::vector<SelectorCase> SELECTORS = {
    {"SculptMove", 0, "Sculpt : Move"},
    {"SculptRotate", 1, "Sculpt : Rotate"},
    {"SculptScale", 2, "Sculpt : Scale"},
    {"ScaleDirection", 8, "Sculpt : ScaleDirection"},
    {"Stretch", 9, "Sculpt : Stretch"},
    {"Skew", 11, "Sculpt : Skew"},
    {"Bend", 12, "Sculpt : Bend"},
    {"Taper", 13, "Sculpt : Taper"},
    {"Swirl", 15, "Sculpt : Swirl"},
    {"Chisel", 16, "Sculpt : Chisel"},
    {"Carve", 17, "Sculpt : Carve"},
    {"Crease", 18, "Sculpt : Crease"},
    {"Ridge", 19, "Sculpt : Ridge"},
    {"AddStampCenter", 20, "Sculpt : AddStampCenter"},
    {"SubStampCenter", 21, "Sculpt : SubStampCenter"},
    {"AddStampEnds", 22, "Sculpt : AddStampEnds"},
    {"SubStampEnds", 23, "Sculpt : SubStampEnds"},
    {"Add", 24, "Sculpt : Add"},
    {"Sub", 25, "Sculpt : Sub"},
    {"Clay", 26, "Sculpt : Clay"},
    {"Scrape", 27, "Sculpt : Scrape"},
    {"Deform", 28, "Sculpt : Deform"},
    {"DeformVolume", 29, "Sculpt : DeformVolume"},
    {"Smooth", 31, "Sculpt : Smooth"},
    {"Grow", 35, "Sculpt : Grow"},
    {"Pinch", 36, "Sculpt : Pinch"},
    {"Twist", 37, "Sculpt : Twist"},
    {"Flatten", 38, "Sculpt : Flatten"},
    {"Paint", 40, "Sculpt : Paint"},
    {"Gradient", 41, "Sculpt : Gradient"},
    {"Fill", 42, "Sculpt : Fill"},
    {"Insert", 87, "Assemble : Insert"},
    {"PlaceCenter", 91, "Assemble : PlaceCenter"},
    {"PlaceEnds", 92, "Assemble : PlaceEnds"},
    {"InsertPaint", 93, "Assemble : InsertPaint"},
    {"Multiply", 94, "Assemble : Multiply"},
    {"CaptureMesh", 104, "Assemble : CaptureMesh"},
    {"CaptureAlpha", 105, "Assemble : CaptureAlpha"},
    {"IKPose", 106, "Assemble : IKPose"},
    {"Pose", 108, "Assemble : Pose"},
    {"Move", 109, "Assemble : Move"},
    {"Rotate", 110, "Assemble : Rotate"},
    {"Scale", 112, "Assemble : Scale"},
    {"Mirror", 113, "Assemble : Mirror"},
    {"RotateScale", 114, "Assemble : RotateScale"},
    {"MatchMaterial", 131, "Assemble : MatchMaterial"},
    {"Link", 137, "Assemble : Link"},
    {"Unlink", 138, "Assemble : Unlink"},
    {"Duplicate", 139, "Assemble : Duplicate"},
    {"ConstrainRotation", 140, "Assemble : ConstrainRotation"},
    {"ConstrainTranslation", 142, "Assemble : ConstrainTranslation"},
    {"Align", 146, "Assemble : Align"},
    {"MatchTransform", 151, "Assemble : Match Objects Transform (Ctrl & 1-3 for options)"},
    {"Speed", 160, "Assemble : Speed"},
    {"SetParent", 162, "Assemble : SetParent"},
    {"FlipNormals", 163, "Assemble : FlipNormals"},
    {"DistributeOnSurface", 165, "Assemble : DistributeOnSurface"},
    {"VoxUnion", 166, "Assemble : VoxUnion"},
    {"VoxIntersection", 167, "Assemble : VoxIntersection"},
    {"VoxSubtraction", 168, "Assemble : VoxSubtraction"},
    {"CSGUnion", 175, "Assemble : CSGUnion"},
    {"CSGIntersection", 176, "Assemble : CSGIntersection"},
    {"CSGSubtraction", 177, "Assemble : CSGSubtraction"},
    {"CSGContour", 178, "Assemble : CSGContour"},
    {"CSGCut", 179, "Assemble : CSGCut"},
    {"CSGClip", 180, "Assemble : CSGClip"},
    {"CSGSplit", 181, "Assemble : CSGSplit"},
    {"RemoveCollision", 197, "Assemble : RemoveCollision"},
    {"AddCollision", 198, "Assemble : AddCollision"},
};

// Each selector's button queues its handler; run after the frame it selects the code and shows its
// text. Stretch has no button: its handler is run from the queue directly.
TEST_F(UIToolActionsTest, EverySelectorSelectsItsCodeAndShowsItsText)
{
    ASSERT_EQ(SELECTORS.size(), TOOL_SELECTOR_COUNT);
    for (const SelectorCase& c : SELECTORS) {
        SCOPED_TRACE(c.id);
        const uiToolSelector* selector = uiToolSelectorFor(c.id);
        ASSERT_NE(selector, nullptr);
        EXPECT_EQ(selector->message, c.message);
        Communicate::instance().setMessage("");
        if (uiButton* button = UI::instance().button(c.id)) {
            EXPECT_EQ(button->callback, selector->queueHandler);
            press(c.id);
        } else {
            EXPECT_STREQ(c.id, "Stretch");
            uiActionQueue.push_back(selector->handler);
            runDeferredActions();
        }
        EXPECT_EQ(actions().selected, c.code);
        EXPECT_EQ(actions().current, c.code);
        EXPECT_EQ(shownMessage(), camelCaseToWords(c.message));
    }
    EXPECT_EQ(uiToolSelectorFor("ToolPick"), nullptr);
}

TEST_F(UIToolActionsTest, ABusyMainViewDropsEveryPress)
{
    GLView busy;
    busy.interacting = 1;
    mainView = &busy;
    Communicate::instance().setMessage("Before");
    for (const char* id : {"CSGUnion", "Add", "Move", "VoxAlternateAdd"})
        press(id);
    uiActionQueue.push_back(uiActionToolPick);
    runDeferredActions();
    EXPECT_EQ(actions().selected, ActionInsert);
    EXPECT_EQ(actions().alternateAddMode, 0);
    EXPECT_EQ(shownMessage(), "Before");
    EXPECT_TRUE(UI::instance().button("Move")->checked) << "the press still checks its button";
}

// What one selection after another leaves in the fields, and when the view's pick is reset.
TEST_F(UIToolActionsTest, SelectionsOneAfterAnother)
{
    QSignalSpy cleared(&Communicate::instance(), &Communicate::clear_selection);
    select("Move");
    EXPECT_EQ(cleared.size(), 1) << "entering the transform family";
    select("Rotate");
    select("Pose");
    EXPECT_EQ(cleared.size(), 1) << "moving within it";
    EXPECT_EQ(actions().previous, ActionObjectRotate);

    select("Add");
    select("Insert");
    EXPECT_EQ(actions().previous, ActionAdd);
    EXPECT_EQ(actions().lastNonTool, ActionAdd);
    EXPECT_EQ(actions().lastTool, ActionInsert);
    EXPECT_EQ(actions().lastToolNot95, ActionInsert);
    actions().lastNonTool = ActionClay;
    select("Add");
    EXPECT_EQ(actions().previous, ActionInsert);
    EXPECT_EQ(actions().lastNonTool, ActionClay) << "an assemble code is no sculpt code";

    select("Add");
    select("Add");
    EXPECT_EQ(actions().selected, ActionAdd);
    EXPECT_EQ(actions().previous, ActionAdd);
    Communicate::instance().takeMessage(4.0f);
    select("Add");
    EXPECT_EQ(Communicate::instance().takeMessage(4.0f), camelCaseToWords("Sculpt : Add"))
        << "the display time starts again";
}

TEST_F(UIToolActionsTest, TheAlternateAddSwitchesChooseTheBooleanFamilyOnly)
{
    Communicate::instance().setMessage("Before");
    press("VoxAlternateAdd");
    EXPECT_EQ(actions().alternateAddMode, 1);
    EXPECT_EQ(actions().selected, ActionInsert);
    EXPECT_EQ(shownMessage(), "Before");
    press("CSGAlternateAdd");
    EXPECT_EQ(actions().alternateAddMode, 0);
    EXPECT_EQ(actions().selected, ActionInsert);
}

// A box's ToolPick picks into the active box while it is checked; unchecked, or with no box
// checked at all, the code before comes back.
TEST_F(UIToolActionsTest, ToolPickSwitchesThePickIntoTheActiveBox)
{
    UI& ui = UI::instance();
    uiImageButton* pick = ui.toolBoxAxis->buttons[uiToolBox::TOOL_PICK];
    EXPECT_NE(pick->callback, nullptr);
    press("Move");
    pick->click();
    runDeferredActions();
    EXPECT_EQ(actions().selected, ActionPick);
    EXPECT_EQ(currentToolView, ui.toolBoxAxis->view);
    EXPECT_EQ(actions().previous, ActionObjectMove);
    pick->click();
    runDeferredActions();
    EXPECT_FALSE(pick->checked);
    EXPECT_EQ(actions().selected, ActionObjectMove);

    press("Rotate");
    actions().previous = ActionClay;
    uiActionQueue.push_back(uiActionToolPick);
    runDeferredActions();
    EXPECT_EQ(actions().selected, ActionClay) << "no box checked";
}

} // namespace
} // namespace tav::test
