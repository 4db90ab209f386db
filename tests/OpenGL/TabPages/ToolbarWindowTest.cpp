// The toolbar's action window in the shown main window, pressed as a user does: the pointer warped
// onto a button, a mouse press and release sent to the viewport, frames painted between. The file
// menu opens at the press and a recent file loads after the frame, unless the actions are blocked;
// the insert menu held opens its popup and a chosen entry becomes its face, running the old face's
// handler before the new one's; the grab shows the faces and the popup rows. The tools column at
// the right edge: the gizmo turns the camera, its square's right click locks the view, the hint line
// opens the log, the File menu's "Controls" its text; a click runs exactly its button's handler, only
// the usable ones while blocked; a key lasts one GUI frame; the GUI leaves the scene outside it as
// it was; in the headset with the panel off the GUI binds nothing.

#include "AssetManager.h"
#include "Communicate.h"
#include "KeyboardState.h"
#include "MainWindow/mainwindow.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Headset/VRStruct.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/TabPages/ToolbarWindows.h"
#include "OpenGL/TabPages/ViewGizmo.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Toolbar/ToolsPanel.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/Toolbar/UIFileActions.h"
#include "OpenGL/Toolbar/WebAddresses.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/Settings.h"
#include "Scene/History/SceneHistory.h"
#include "TextHelpers.h"

#include "Support/FrameWait.h"
#include "Support/GuiWindows.h"
#include "Support/ViewportPointer.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace tav::test {
namespace {

// Takes the web pages the program opens, in place of the browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { urls.push_back(url.toString().toStdString()); }

public:
    std::vector<std::string> urls;
};

// The handlers the insert tools ran, in order: 0 Insert, 1 PlaceEnds.
std::vector<int> toolHandlers;
template <int N>
void noteToolHandler()
{
    toolHandlers.push_back(N);
}

// Button centres in GUI pixels: the sculpt column's 36-pixel rows at x 0-36, the assemble column at
// x 40-76.
const ImVec2 FILE_MENU_FACE(18, 18);
const ImVec2 UNDO_BUTTON(18, 54);
const ImVec2 REDO_BUTTON(18, 90);
const ImVec2 INSERT_MENU_FACE(58, 18);
constexpr int FILE_COMMANDS = 12;
constexpr float TEXT_ROW = 30;
constexpr float ICON_ROW = 36;

class ToolbarWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedRecentFiles = recentFiles;
        // As large as the toolbar columns, the quick bar and their popups need, no larger: every
        // frame of the suite is drawn at this size.
        window.resize(1024, 768);
        window.show();
        waitForFrames(viewport(), 3);
        ASSERT_GE(viewport()->paintedFrames(), 3);
    }
    void TearDown() override
    {
        pointer.send(QEvent::MouseButtonRelease);
        actionsBlocked = false;
        // A request left over would close the next test's first popup.
        closePopupRequest = anyPopupOpen();
        waitForFrames(viewport(), 2);
        closePopupRequest = false;
        recentFiles = savedRecentFiles;
        UI::instance().updateRecentFiles();
        UI::instance().CreateTab->setChecked(true, false);
    }

    GLWidget* viewport() { return window.viewport(); }
    UI& ui() { return UI::instance(); }

    // Whether a grabbed frame shows something other than the scene's background at a GUI point.
    bool standsOutIn(const QImage& frame, ImVec2 gui)
    {
        const QColor c = grabbedAt(frame, gui);
        const vec4 background = Rendering::instance().BackgroundColor;
        return std::abs(c.redF() - background.x) + std::abs(c.greenF() - background.y)
            + std::abs(c.blueF() - background.z)
            > 0.15;
    }

    // Where the open popup's entries start, in GUI pixels.
    static ImVec2 popupStart()
    {
        const ImGuiContext& gui = *ImGui::GetCurrentContext();
        EXPECT_FALSE(gui.OpenPopupStack.empty());
        return gui.OpenPopupStack.empty() ? ImVec2() : gui.OpenPopupStack.back().Window->DC.CursorStartPos;
    }
    static bool anyPopupOpen() { return !ImGui::GetCurrentContext()->OpenPopupStack.empty(); }

    // The file menu's recent-file entry i: after the commands and the earlier entries.
    static ImVec2 recentEntry(int i)
    {
        const ImVec2 start = popupStart();
        return ImVec2(start.x + 40, start.y + TEXT_ROW * (float(FILE_COMMANDS + i) + 0.5f));
    }

    // Two recent files that do not exist: loading one finds nothing to load.
    void showTwoRecentFiles()
    {
        recentFiles = {folder.filePath("first.tvs").toStdString(), folder.filePath("second.tvs").toStdString()};
        ui().updateRecentFiles();
    }

    MainWindow window;
    ViewportPointer pointer{window.viewport()};
    QTemporaryDir folder;
    std::deque<std::string> savedRecentFiles;
};

TEST_F(ToolbarWindowTest, TheFileMenuOpensAtThePressAndARecentFileLoadsAfterTheFrame)
{
    showTwoRecentFiles();
    pointer.pointAt(FILE_MENU_FACE);
    pointer.press();
    EXPECT_TRUE(ui().fileMenu->popupOpen) << "drawn in the press frame";
    pointer.release();
    EXPECT_TRUE(ui().fileMenu->popupOpen);

    pointer.pointAt(recentEntry(1));
    ASSERT_TRUE(ui().recentFileButtons[1]->hovered) << "the pointer is over Recent1";
    QSignalSpy loads(&Communicate::instance(), &Communicate::LoadScene);
    pointer.send(QEvent::MouseButtonPress);
    EXPECT_TRUE(loads.isEmpty()) << "nothing before the frame";
    // The load is queued for after the frame that drew the press; on a loaded machine the frame
    // counted first can be one that was already under way, so the next one is waited for too.
    waitForFrames(viewport(), 2);
    ASSERT_EQ(loads.size(), 1);
    EXPECT_EQ(loads.first().at(0).value<std::string>(), recentFiles[1]);
    EXPECT_FALSE(loads.first().at(1).toBool()) << "loaded as a fresh open";
    pointer.release();
    // The file does not exist, so the log window may open to say so; the menu itself is closed.
    EXPECT_FALSE(ui().fileMenu->popupOpen) << "the choice closes the popup";
    EXPECT_EQ(ui().fileMenu->current, ui().button("FileMenu")) << "the face stays";
    EXPECT_EQ(loads.size(), 1);
}

TEST_F(ToolbarWindowTest, WhileActionsAreBlockedARecentFileEntryDoesNothing)
{
    showTwoRecentFiles();
    pointer.clickAt(FILE_MENU_FACE);
    ASSERT_TRUE(ui().fileMenu->popupOpen);
    actionsBlocked = true;
    pointer.pointAt(recentEntry(0));
    ASSERT_TRUE(ui().recentFileButtons[0]->hovered);
    QSignalSpy loads(&Communicate::instance(), &Communicate::LoadScene);
    pointer.press();
    pointer.release();
    waitForFrames(viewport(), 1);
    EXPECT_TRUE(loads.isEmpty());
    EXPECT_TRUE(ui().fileMenu->popupOpen) << "the popup stays open";
}

// Held past 0.2 s, the insert menu opens its popup in the next frame; the release clicks nothing.
// PlaceEnds chosen becomes the checked face; Insert's handler runs before PlaceEnds'.
TEST_F(ToolbarWindowTest, TheInsertMenuHeldOpensItsPopupAndTheChosenToolBecomesItsFace)
{
    uiButton* insert = ui().button("Insert");
    uiButton* placeEnds = ui().button("PlaceEnds");
    const uiCallback insertCallback = insert->callback, placeEndsCallback = placeEnds->callback;
    insert->callback = noteToolHandler<0>;
    placeEnds->callback = noteToolHandler<1>;
    toolHandlers.clear();

    pointer.pointAt(INSERT_MENU_FACE);
    pointer.press();
    const double pressed = uiFrameTime;
    ASSERT_TRUE(framesUntil(viewport(), [] { return anyPopupOpen(); }));
    EXPECT_GT(uiFrameTime - pressed, 0.2);
    EXPECT_FALSE(ui().insertMenu->popupOpen) << "opened, not drawn, in the frame the hold time passed";
    waitForFrames(viewport(), 1);
    EXPECT_TRUE(ui().insertMenu->popupOpen);
    pointer.release();
    EXPECT_TRUE(toolHandlers.empty()) << "the release after the hold clicks nothing";
    viewport()->grabFramebuffer().save(QCoreApplication::applicationDirPath() + "/toolbar-insert-menu.png");

    const ImVec2 start = popupStart();
    pointer.clickAt(ImVec2(start.x + ICON_ROW / 2, start.y + ICON_ROW * 1.5f));
    EXPECT_EQ(ui().insertMenu->current, placeEnds);
    EXPECT_TRUE(placeEnds->checked);
    EXPECT_FALSE(insert->checked);
    EXPECT_EQ(toolHandlers, (std::vector<int>{0, 1}));
    EXPECT_FALSE(anyPopupOpen());

    insert->setChecked(true, false);
    EXPECT_EQ(ui().insertMenu->current, insert);
    insert->callback = insertCallback;
    placeEnds->callback = placeEndsCallback;
}

// The faces and the file menu's rows are drawn over the scene's background.
TEST_F(ToolbarWindowTest, TheGrabShowsTheFacesAndThePopupRows)
{
    showTwoRecentFiles();
    pointer.clickAt(FILE_MENU_FACE);
    ASSERT_TRUE(ui().fileMenu->popupOpen);
    pointer.pointAt(ImVec2(600, 600));
    const ImVec2 start = popupStart();
    const QImage frame = viewport()->grabFramebuffer();
    frame.save(QCoreApplication::applicationDirPath() + "/toolbar-window.png");
    const auto standsOut = [&](ImVec2 gui) { return standsOutIn(frame, gui); };
    for (const ImVec2 face : {FILE_MENU_FACE, UNDO_BUTTON, REDO_BUTTON, INSERT_MENU_FACE})
        EXPECT_TRUE(standsOut(face)) << face.x << ", " << face.y;
    // Each row holds the light pixels of its label.
    for (int row = 0; row < FILE_COMMANDS + 2; ++row) {
        bool labelSeen = false;
        for (float x = start.x; x < start.x + 200 && !labelSeen; x += 1)
            labelSeen = standsOut(ImVec2(x, start.y + TEXT_ROW * (float(row) + 0.5f)));
        EXPECT_TRUE(labelSeen) << "row " << row;
    }
}

// The Create tab's page in "wTools", where the tool boxes are drawn.
ImGuiWindow* createTab() { return findGuiWindow("wTools/", {"/tTabCreate_"}); }

// The Tool box's and the open Item box's parts, in GUI pixels: the header is one frame high and
// followed by the toolbar's item spacing; the group is the command column, the canvas and the
// transform column, 25 + 128 + 25 wide and 128 high.
struct BoxLayout {
    ImVec2 groupMin;
    ImVec2 button(int row) const { return ImVec2(groupMin.x + 12.5f, groupMin.y + 25.0f * float(row) + 12.5f); }
    ImVec2 canvas() const { return ImVec2(groupMin.x + 25.0f + 64.0f, groupMin.y + 64.0f); }
};
BoxLayout toolBoxLayout()
{
    const ImGuiWindow* tab = createTab();
    EXPECT_NE(tab, nullptr);
    const float header = ImGui::GetFrameHeight() + 4.0f;
    // The page may have been scrolled by an earlier wheel over it.
    return {tab ? ImVec2(tab->Pos.x - tab->Scroll.x, tab->Pos.y + header - tab->Scroll.y) : ImVec2()};
}
BoxLayout itemBoxLayout()
{
    const BoxLayout tool = toolBoxLayout();
    const float header = ImGui::GetFrameHeight() + 4.0f;
    return {ImVec2(tool.groupMin.x, tool.groupMin.y + 128.0f + header)};
}

// A box's pick ends through the main window's unpick receiver: a finished pick returns to the code
// before it; a selector pressed during the pick, or a palette opened from a box, keeps its code.
TEST_F(ToolbarWindowTest, AnEndedPickReturnsToThePreviousCodeOnlyWhileThePickIsSelected)
{
    ActStruct& actions = ActStruct::instance();
    uiImageButton* pick = ui().toolBoxItem->buttons[uiToolBox::TOOL_PICK];
    actions.setAction(ActionObjectMove);
    actions.setAction(ActionInsert);
    emit Communicate::instance().unpick();
    EXPECT_EQ(actions.selected, ActionInsert) << "no pick was running";

    pick->setChecked(true, false);
    actions.setAction(ActionPick);
    emit Communicate::instance().unpick();
    EXPECT_EQ(actions.selected, ActionInsert) << "the finished pick returns";
    EXPECT_FALSE(pick->checked);
    EXPECT_EQ(currentToolView, ui().toolBoxItem->view);

    pick->setChecked(true, false);
    actions.setAction(ActionPick);
    actions.setAction(ActionCSGUnion);
    EXPECT_EQ(actions.selected, ActionCSGUnion) << "the selector keeps its code";
    EXPECT_FALSE(pick->checked);
    actions.setAction(ActionInsert);
}

// Opening the Tool box's palette leaves the tool as it was.
TEST_F(ToolbarWindowTest, OpeningAPaletteKeepsTheTool)
{
    ActStruct& actions = ActStruct::instance();
    actions.setAction(ActionObjectMove);
    actions.setAction(ActionInsert);
    pointer.clickAt(toolBoxLayout().button(0));
    EXPECT_TRUE(anyPopupOpen());
    EXPECT_TRUE(ui().toolBoxTool->buttons[uiToolBox::TOOL_SELECT]->checked);
    EXPECT_EQ(actions.selected, ActionInsert);
    closePopupRequest = true;
    waitForFrames(viewport(), 2);
    EXPECT_FALSE(ui().toolBoxTool->buttons[uiToolBox::TOOL_SELECT]->checked);
}

// The column faces select their codes after the frame, and the column of the selected kind draws
// its checked button on black, the other on grey.
TEST_F(ToolbarWindowTest, AFaceClickedSelectsItsToolAndMarksItsColumn)
{
    const ImVec2 csgFace(58, 54);
    pointer.clickAt(csgFace);
    waitForFrames(viewport(), 1);
    EXPECT_EQ(ActStruct::instance().selected, ActionCSGUnion);
    EXPECT_EQ(Communicate::instance().takeMessage(0.0f), camelCaseToWords("Assemble : CSGUnion"));

    const ImVec2 brushFace(18, 130);
    pointer.clickAt(brushFace);
    waitForFrames(viewport(), 1);
    EXPECT_EQ(ActStruct::instance().selected, ActionAdd);
    EXPECT_EQ(Communicate::instance().takeMessage(0.0f), camelCaseToWords("Sculpt : Add"));
    // Insert checked again without its handler, and the unchecked CSGUnion's dropped.
    ui().button("Insert")->setChecked(true, false);
    uiActionQueue.clear();
    waitForFrames(viewport(), 1);
    EXPECT_TRUE(drewColourIn(0xff000000, ImVec2(0, 112), ImVec2(36, 148))) << "Add";
    EXPECT_TRUE(drewColourIn(0xff555555, ImVec2(40, 0), ImVec2(76, 36))) << "Insert";
    ActStruct::instance().setAction(ActionInsert);
    uiActionQueue.clear();
}

// The Item box's pick takes a copy of the Tool box's object from a press on its canvas; the grab
// shows the Tool box's buttons.
TEST_F(ToolbarWindowTest, TheItemBoxPicksFromTheToolBoxsCanvas)
{
    ui().toolBoxTool->view->ReceiveSimpleTool(13, false, nullptr, mat34());
    ui().toolBoxItem->pendingOpen = 1;
    waitForFrames(viewport(), 2);
    ASSERT_TRUE(ui().toolBoxItem->open);
    pointer.clickAt(itemBoxLayout().button(uiToolBox::TOOL_PICK));
    waitForFrames(viewport(), 1);
    EXPECT_EQ(ActStruct::instance().selected, ActionPick);
    pointer.pointAt(toolBoxLayout().canvas());
    pointer.press();
    pointer.release();
    ASSERT_NE(ui().toolBoxItem->view->activeTool, nullptr);
    EXPECT_NE(ui().toolBoxItem->view->activeTool, ui().toolBoxTool->view->activeTool);

    pointer.pointAt(ImVec2(600, 600));
    const QImage frame = viewport()->grabFramebuffer();
    frame.save(QCoreApplication::applicationDirPath() + "/toolbar-tool-boxes.png");
    const BoxLayout tool = toolBoxLayout();
    for (int row = 0; row < 5; ++row) {
        int standing = 0;
        for (const ImVec2 at : {tool.button(row), ImVec2(tool.button(row).x + 153, tool.button(row).y)})
            for (int dy = -10; dy <= 10; dy += 2)
                for (int dx = -10; dx <= 10; dx += 2)
                    standing += standsOutIn(frame, ImVec2(at.x + float(dx), at.y + float(dy)));
        EXPECT_GT(standing, 0) << "row " << row;
    }
    for (ToolView* view : {ui().toolBoxItem->view, ui().toolBoxTool->view})
        view->Delete();
    ui().toolBoxItem->pendingOpen = -1;
    ActStruct::instance().setAction(ActionInsert);
}

// ---- the tools column ---------------------------------------------------------------------------

// Where a button of the click table is drawn: in the toolbar as it stands, in the File menu's popup,
// in the render-style menu's popup, or in the animation bar, which the Animate tab shows.
enum class Reach { Shown, FileMenu, StyleMenu, AnimationBar };

// The tests below find the controls where the last frame drew them.
class ToolsColumnWindowTest : public ToolbarWindowTest {
protected:
    void SetUp() override
    {
        ToolbarWindowTest::SetUp();
        recordControlRects = true;
        waitForFrames(viewport(), 2);
    }
    void TearDown() override
    {
        view().navigationLocked = 0;
        recordControlRects = false;
        ToolbarWindowTest::TearDown();
    }
    GLView& view() { return *viewport()->mainViewOfWidget(); }
    // Where the −Z disc of the gizmo lies for the camera now, in GUI pixels.
    ImVec2 minusZDisc()
    {
        for (const GizmoAxisEnd& end : gizmoAxisEnds(view().camera.orientation, controlCentre("navRMB"), 90.0f))
            if (end.axis == 2 && !end.positive)
                return end.position;
        return ImVec2();
    }
    // A yaw-pitch camera turned so that every disc of the gizmo can be seen.
    void turnCamera()
    {
        ViewCamera& camera = view().camera;
        camera.mode = 1;
        camera.yaw = 0.6;
        camera.pitch = 0.4;
        camera.updateFromYawPitch();
        waitForFrames(viewport(), 1);
    }
    void reach(Reach where);
    static const ImGuiWindow* topPopup()
    {
        const ImGuiContext& gui = *ImGui::GetCurrentContext();
        return gui.OpenPopupStack.empty() ? nullptr : gui.OpenPopupStack.back().Window;
    }
};

// "wTools" stands 180 wide at the right edge with the hint line, the quick bar, the gizmo in the
// axis colours and the tab row; the grab shows them over the scene.
TEST_F(ToolsColumnWindowTest, TheGrabShowsTheToolsColumnAtTheRightEdge)
{
    turnCamera();
    pointer.pointAt(ImVec2(600, 600));
    const ImGuiWindow* tools = ImGui::FindWindowByName("wTools");
    ASSERT_NE(tools, nullptr);
    const float width = ImGui::GetIO().DisplaySize.x;
    EXPECT_EQ(tools->Pos.x, width - 180.0f);
    EXPECT_EQ(tools->Size.x, 180.0f);
    // The hint line's button runs on past the edge, where the window clips it.
    const auto inTools = [&](const std::string& id) {
        const ControlRect r = controlRects[id];
        return r.min.x >= tools->Pos.x - 0.5f && (id == "HintLine" || r.max.x <= width + 0.5f)
            && r.min.y >= tools->Pos.y;
    };
    for (const char* id :
         {"HintLine", "navRMB", "CreateTab", "RenderTab", "ShadersTab", "AnimateTab", "PhysicsTab", "HistoryTab"})
        EXPECT_TRUE(inTools(id)) << id;
    EXPECT_LT(controlRects["HintLine"].max.y, controlRects["navRMB"].min.y) << "the hint line above the square";
    EXPECT_GT(controlRects["CreateTab"].min.y, controlRects["navRMB"].min.y) << "the tab row below it";

    const ControlRect square = controlRects["navRMB"];
    EXPECT_EQ(square.max.x - square.min.x, 90.0f);
    EXPECT_EQ(square.max.y - square.min.y, 90.0f);
    const ImU32 axisColours[3][2] = {{0xFF5336FF, 0xFF47399A}, {0xFF00DB8A, 0xFF228A62}, {0xFFFF8F2C, 0xFF9A6434}};
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_TRUE(drewColourIn(axisColours[axis][0], square.min, square.max)
                    && drewColourIn(axisColours[axis][1], square.min, square.max))
            << "axis " << axis;

    const QImage frame = viewport()->grabFramebuffer();
    frame.save(QCoreApplication::applicationDirPath() + "/toolbar-tools-column.png");
    const auto pixel = [&](ImVec2 gui) { return grabbedAt(frame, gui); };
    const auto standsOut = [&](ImVec2 gui) { return standsOutIn(frame, gui); };
    EXPECT_TRUE(standsOut(ImVec2(width - 60, controlCentre("HintLine").y))) << "the hint line";
    EXPECT_TRUE(standsOut(controlCentre("CreateTab")));
    // The nearest disc, right of its label, shows its axis's front colour.
    const GizmoAxisEnd nearest = gizmoAxisEnds(view().camera.orientation, square.centre(), 90.0f).back();
    const QColor disc = pixel(ImVec2(nearest.position.x + 7.0f, nearest.position.y));
    const QColor expected = QColor::fromRgba(qRgba(int(axisColours[nearest.axis][0] & 0xFF),
                                                   int((axisColours[nearest.axis][0] >> 8) & 0xFF),
                                                   int((axisColours[nearest.axis][0] >> 16) & 0xFF), 255));
    EXPECT_LT(std::abs(disc.red() - expected.red()) + std::abs(disc.green() - expected.green())
                  + std::abs(disc.blue() - expected.blue()),
              40)
        << "axis " << nearest.axis;
}

// A click on the −Z disc looks at the scene from behind: yaw π, pitch 0 in the yaw-pitch mode.
TEST_F(ToolsColumnWindowTest, AClickOnTheMinusZDiscTurnsTheCameraToLookFromBehind)
{
    turnCamera();
    pointer.clickAt(minusZDisc());
    const ViewCamera& camera = view().camera;
    EXPECT_EQ(camera.mode, 1);
    EXPECT_NEAR(std::abs(camera.yaw), 3.14159265358979323846, 1e-9);
    EXPECT_NEAR(camera.pitch, 0.0, 1e-9);
    EXPECT_NEAR(camera.orientation.axis(2).z, -1.0, 1e-9);
}

// A right click on the square locks the view: the lock image is drawn over the gizmo and left
// clicks on it change nothing; a second right click unlocks it.
TEST_F(ToolsColumnWindowTest, ARightClickOnTheSquareLocksTheViewAndDrawsTheLock)
{
    turnCamera();
    const ImVec2 square = controlCentre("navRMB");
    pointer.clickAt(square, Qt::RightButton);
    EXPECT_EQ(view().navigationLocked, 1);
    EXPECT_EQ(Communicate::instance().takeMessage(0.0f), "Viewport locked");
    waitForFrames(viewport(), 1);
    const ImTextureID lock = reinterpret_cast<ImTextureID>(uintptr_t(UI::instance().lockImage->id()));
    bool lockDrawn = false;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; data && l < data->CmdListsCount; ++l)
        for (const ImDrawCmd& command : data->CmdLists[l]->CmdBuffer)
            lockDrawn = lockDrawn || (command.TextureId == lock && command.ElemCount > 0);
    EXPECT_TRUE(lockDrawn);
    viewport()->grabFramebuffer().save(QCoreApplication::applicationDirPath() + "/toolbar-view-locked.png");

    const dmat3 before = view().camera.orientation;
    pointer.clickAt(minusZDisc());
    EXPECT_EQ(view().camera.orientation, before);

    pointer.clickAt(square, Qt::RightButton);
    EXPECT_EQ(view().navigationLocked, 0);
    EXPECT_EQ(Communicate::instance().takeMessage(0.0f), "Viewport unlocked");
}

TEST_F(ToolsColumnWindowTest, AClickOnTheHintLineOpensTheLogWindowLeftOfTheColumn)
{
    pointer.clickAt(controlCentre("HintLine"));
    waitForFrames(viewport(), 1);
    const ImGuiWindow* log = topPopup();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->Pos.x, std::max(0.0f, ImGui::GetIO().DisplaySize.x - 692.0f));
    EXPECT_EQ(log->Size.x, 512.0f);
    EXPECT_EQ(log->Size.y, ImGui::GetIO().DisplaySize.y);
}

// "Controls" chosen from the File menu opens its text, 450 wide, and is unchecked again.
TEST_F(ToolsColumnWindowTest, ControlsFromTheFileMenuOpensItsText)
{
    pointer.clickAt(FILE_MENU_FACE);
    ASSERT_TRUE(ui().fileMenu->popupOpen);
    waitForFrames(viewport(), 1);
    pointer.clickAt(controlCentre("Controls"));
    waitForFrames(viewport(), 2);
    EXPECT_FALSE(ui().Controls->checked);
    EXPECT_EQ(textWindowFile, ":/Docs/Controls.txt");
    const ImGuiWindow* text = topPopup();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Pos.x, 0.0f);
    EXPECT_EQ(text->Size.x, 450.0f);
    pointer.pointAt(ImVec2(600, 600));
    viewport()->grabFramebuffer().save(QCoreApplication::applicationDirPath() + "/toolbar-controls-text.png");
}

struct ClickRow {
    const char* id;
    Reach reach;
    // The button whose handler the click queues first, unchecking it: its group's selection.
    const char* uncheckedFirst;
};
const ClickRow CLICKED_BUTTONS[] = {
    {"ViewAll", Reach::Shown, ""},           {"Glow", Reach::Shown, ""},
    {"SolidWire", Reach::Shown, ""},         {"Simulate", Reach::Shown, ""},
    {"HistoryTab", Reach::Shown, ""},        {"Groups", Reach::Shown, ""},
    {"ClosedContour", Reach::Shown, ""},     {"Bloom", Reach::Shown, ""},
    {"RenderToFile", Reach::FileMenu, ""},   {"RenderPbr", Reach::StyleMenu, "RenderMatCap"},
    {"AnimateEnd", Reach::AnimationBar, ""}, {"MirrorSymmetryX", Reach::Shown, ""},
    {"CSGUnion", Reach::Shown, "Insert"},
};

// The ids of the buttons whose handlers ran, in order: each noted button's callback is the note of
// its place in `notedIds`.
std::vector<std::string> notedIds, clickedIds;
template <size_t N>
void noteClick()
{
    clickedIds.push_back(notedIds[N]);
}
template <size_t... N>
constexpr std::array<uiCallback, sizeof...(N)> clickNotes(std::index_sequence<N...>)
{
    return {noteClick<N>...};
}
constexpr auto CLICK_NOTES = clickNotes(std::make_index_sequence<16>());

// Brings the row's button onto the screen.
void ToolsColumnWindowTest::reach(Reach where)
{
    switch (where) {
    case Reach::Shown: break;
    case Reach::FileMenu:
        pointer.clickAt(FILE_MENU_FACE);
        ASSERT_TRUE(ui().fileMenu->popupOpen);
        break;
    case Reach::StyleMenu:
        pointer.clickAt(controlCentre(ui().renderStyleMenu->current->id));
        ASSERT_TRUE(ui().renderStyleMenu->popupOpen);
        break;
    case Reach::AnimationBar:
        ui().AnimateTab->setChecked(true, false);
        waitForFrames(viewport(), 2);
        break;
    }
    waitForFrames(viewport(), 1);
}

// A real click on each of these buttons, however short, runs its own handler once, after the frame,
// and a group's previous selection's first; while a load blocks all actions only the buttons usable
// then react.
TEST_F(ToolsColumnWindowTest, AClickRunsExactlyTheButtonsHandlerAndOnlyUsableOnesWhileBlocked)
{
    UI& tree = ui();
    notedIds.clear();
    for (const ClickRow& row : CLICKED_BUTTONS)
        for (const char* id : {row.id, row.uncheckedFirst})
            if (*id)
                notedIds.push_back(id);
    ASSERT_LE(notedIds.size(), CLICK_NOTES.size());
    std::vector<uiCallback> saved;
    for (size_t i = 0; i < notedIds.size(); ++i) {
        uiButton* button = tree.button(notedIds[i]);
        ASSERT_NE(button, nullptr) << notedIds[i];
        saved.push_back(button->callback);
        button->callback = CLICK_NOTES[i];
    }
    bool someUsableWhileBlocked = false, someNot = false;
    for (const bool blocked : {false, true}) {
        for (const ClickRow& row : CLICKED_BUTTONS) {
            SCOPED_TRACE(std::string(row.id) + (blocked ? " blocked" : ""));
            uiButton* button = tree.button(row.id);
            const bool checked = button->checked;
            uiButton* selected = button->group && button->group->exclusive ? button->group->selected : nullptr;
            reach(row.reach);
            Communicate::instance().BlockAllActions(blocked, blocked ? "Loading" : "");
            clickedIds.clear();
            pointer.pointAt(controlCentre(row.id));
            // Press and release with no frame between, as a quick click on a busy machine.
            pointer.send(QEvent::MouseButtonPress);
            pointer.send(QEvent::MouseButtonRelease);
            EXPECT_TRUE(clickedIds.empty()) << "nothing before the frame";
            waitForFrames(viewport(), 3);
            const bool usable = !blocked || button->availableWhileBlocked;
            (button->availableWhileBlocked ? someUsableWhileBlocked : someNot) = true;
            std::vector<std::string> expected;
            if (usable && *row.uncheckedFirst)
                expected.push_back(row.uncheckedFirst);
            if (usable)
                expected.push_back(row.id);
            EXPECT_EQ(clickedIds, expected);
            Communicate::instance().BlockAllActions(false, "");
            if (selected)
                selected->setChecked(true, false);
            else if (button->checked != checked)
                button->setChecked(checked, false);
            closePopupRequest = anyPopupOpen();
            tree.CreateTab->setChecked(true, false);
            waitForFrames(viewport(), 2);
            closePopupRequest = false;
        }
    }
    EXPECT_TRUE(someUsableWhileBlocked && someNot) << "the table holds both kinds";
    for (size_t i = 0; i < notedIds.size(); ++i)
        tree.button(notedIds[i])->callback = saved[i];
}

// ---- the quick bar, with its own handlers ---------------------------------------------------------

// The style face opens the eight styles; PBR chosen is the render style after the frame and
// becomes the face.
TEST_F(ToolsColumnWindowTest, ThePbrStyleChosenFromTheFaceIsTheStyleAfterTheFrame)
{
    Rendering& rendering = Rendering::instance();
    ASSERT_EQ(ui().renderStyleMenu->current, ui().RenderMatCap);
    ASSERT_EQ(rendering.RenderStyle, Rendering::MATCAP);
    pointer.clickAt(controlCentre("RenderMatCap"));
    ASSERT_TRUE(ui().renderStyleMenu->popupOpen);
    waitForFrames(viewport(), 1);
    pointer.pointAt(controlCentre("RenderPbr"));
    pointer.send(QEvent::MouseButtonPress);
    EXPECT_EQ(rendering.RenderStyle, Rendering::MATCAP) << "nothing before the frame";
    waitForFrames(viewport(), 2);
    pointer.release();
    EXPECT_EQ(rendering.RenderStyle, Rendering::PBR);
    EXPECT_EQ(ui().renderStyleMenu->current, ui().RenderPbr);
    EXPECT_TRUE(ui().RenderPbr->checked);
    EXPECT_FALSE(ui().RenderMatCap->checked);
    EXPECT_FALSE(anyPopupOpen());

    ui().RenderMatCap->click();
    waitForFrames(viewport(), 2);
    EXPECT_EQ(rendering.RenderStyle, Rendering::MATCAP);
}

// The quick bar's Glow takes the Render tab's Glow and the glow pass with it, off and on again.
TEST_F(ToolsColumnWindowTest, TheGlowIconChecksItsTextTwin)
{
    Rendering& rendering = Rendering::instance();
    ASSERT_TRUE(ui().Glow->checked);
    ASSERT_TRUE(ui().GlowText->checked);
    ASSERT_TRUE(rendering.Glow);
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        pointer.clickAt(controlCentre("Glow"));
        EXPECT_EQ(ui().Glow->checked, on);
        EXPECT_EQ(ui().GlowText->checked, on);
        EXPECT_EQ(rendering.Glow, on);
    }
}

// SolidWire and then Wireframe: only Wireframe is left checked and drawn, one view update each.
TEST_F(ToolsColumnWindowTest, SolidWireThenWireframeLeavesWireframeAloneChecked)
{
    Rendering& rendering = Rendering::instance();
    ASSERT_FALSE(rendering.SolidWire || rendering.Wireframe);
    QSignalSpy updates(&Communicate::instance(), &Communicate::signalUpdateViews);
    pointer.clickAt(controlCentre("SolidWire"));
    EXPECT_TRUE(ui().SolidWire->checked);
    EXPECT_TRUE(rendering.SolidWire);
    pointer.clickAt(controlCentre("Wireframe"));
    EXPECT_TRUE(ui().Wireframe->checked);
    EXPECT_FALSE(ui().SolidWire->checked);
    EXPECT_TRUE(rendering.Wireframe);
    EXPECT_FALSE(rendering.SolidWire);
    EXPECT_EQ(updates.size(), 2);

    pointer.clickAt(controlCentre("Wireframe"));
    EXPECT_FALSE(ui().Wireframe->checked);
    EXPECT_FALSE(rendering.Wireframe);
}

// A key the viewport delivers while the GUI holds the keyboard is down in exactly one GUI frame.
TEST_F(ToolsColumnWindowTest, AKeyIsDownInTheGuiForExactlyOneFrame)
{
    const int key = ImGui::GetIO().KeyMap[ImGuiKey_Backspace];
    keyboardState.guiTextInput = true;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport(), &press);
    EXPECT_TRUE(ImGui::GetIO().KeysDown[key]);
    waitForFrames(viewport(), 1);
    EXPECT_FALSE(ImGui::GetIO().KeysDown[key]) << "released after the frame";
    EXPECT_EQ(ImGui::GetIO().KeysDownDuration[key], 0.0f) << "down in that frame, just pressed";
    waitForFrames(viewport(), 1);
    EXPECT_LT(ImGui::GetIO().KeysDownDuration[key], 0.0f) << "up in the next";
}

// The columns and the quick bar stand at their rectangles over the scene, which is the same with
// and without the GUI everywhere outside the windows it drew. The information lines are drawn in
// both grabs, beside the left column with it and at the corner without it.
TEST_F(ToolsColumnWindowTest, TheGrabShowsTheColumnsAndTheQuickBarAndLeavesTheSceneOutside)
{
    pointer.pointAt(ImVec2(600, 600));
    const QImage withGui = viewport()->grabFramebuffer();
    std::vector<ImRect> covered = drawnGuiWindowRects();
    const auto standsOut = [&](ImVec2 gui) { return standsOutIn(withGui, gui); };
    const ImGuiWindow* quick = findGuiWindow("wTools/tQuick_");
    ASSERT_NE(quick, nullptr);
    for (const std::string& id :
         {ui().renderStyleMenu->current->id, std::string("Glow"), std::string("Bloom"), std::string("ViewAll"),
          std::string("SolidWire"), std::string("Wireframe"), std::string("Animate"), std::string("Simulate")}) {
        const ControlRect r = controlRects[id];
        EXPECT_GE(r.min.x, quick->Pos.x) << id;
        EXPECT_LE(r.max.x, quick->Pos.x + 90.5f) << id;
        EXPECT_LE(r.max.y, quick->Pos.y + 90.5f) << id;
        EXPECT_TRUE(standsOut(r.centre())) << id;
    }
    for (const char* id : {"Undo", "Redo", "Groups", "Insert"}) {
        const ControlRect r = controlRects[id];
        EXPECT_LE(r.max.x, 76.5f) << id;
        EXPECT_TRUE(standsOut(r.centre())) << id;
    }
    const auto coversColumn = [&](float x) {
        return std::any_of(covered.begin(), covered.end(),
                           [&](const ImRect& r) { return r.Min.x <= x && r.Max.x >= x; });
    };
    EXPECT_TRUE(coversColumn(38.0f) && coversColumn(ImGui::GetIO().DisplaySize.x - 90.0f)) << "both columns drawn";

    const uint8_t shown = viewport()->showUI;
    viewport()->showUI = 0;
    waitForFrames(viewport(), 2);
    const QImage withoutGui = viewport()->grabFramebuffer();
    const std::vector<ImRect> coveredWithout = drawnGuiWindowRects();
    viewport()->showUI = shown;
    covered.insert(covered.end(), coveredWithout.begin(), coveredWithout.end());
    withGui.save(QCoreApplication::applicationDirPath() + "/toolbar-with-gui.png");
    const float toGui = viewport()->effectiveUIScale();
    // A pixel is the GUI's when a window reaches it, its anti-aliased edge taken in.
    const auto underGui = [&](int x, int y) {
        const ImVec2 gui((float(x) + 0.5f) * toGui, (float(y) + 0.5f) * toGui);
        return std::any_of(covered.begin(), covered.end(), [&](const ImRect& r) {
            return gui.x > r.Min.x - 2.0f && gui.x < r.Max.x + 2.0f && gui.y > r.Min.y - 2.0f && gui.y < r.Max.y + 2.0f;
        });
    };
    int differing = 0, sampled = 0;
    for (int y = 0; y < withGui.height(); y += 7)
        for (int x = 0; x < withGui.width(); x += 7) {
            if (underGui(x, y))
                continue;
            ++sampled;
            differing += withGui.pixel(x, y) != withoutGui.pixel(x, y);
        }
    EXPECT_GT(sampled, 1000);
    EXPECT_EQ(differing, 0);
}

// The click that brings the focus back to the view is a click, also when its press comes before
// the focus: the tab under it opens.
TEST_F(ToolsColumnWindowTest, TheClickThatBringsTheFocusIsNotLost)
{
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(viewport(), &focusOut);
    const ImVec2 tab = controlCentre("RenderTab");
    pointer.pointAt(tab);
    const QPoint at = viewport()->mapTo(
        &window, QPoint(int(tab.x / viewport()->effectiveUIScale()), int(tab.y / viewport()->effectiveUIScale())));
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    // The window system gives the focus after the press.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(viewport(), &focusIn);
    waitForFrames(viewport(), 2);
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    waitForFrames(viewport(), 2);
    EXPECT_TRUE(ui().RenderTab->checked);
}

// In the headset with its panel off the GUI frame stops before it binds a framebuffer or begins.
TEST_F(ToolbarWindowTest, InTheHeadsetWithThePanelOffTheGuiStopsBeforeBindingAnything)
{
    VR_STRUCT& display = VR_STRUCT::instance();
    viewport()->makeCurrent();
    GLint boundBefore = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundBefore);
    const int framesBefore = ImGui::GetFrameCount();
    display.active = true;
    display.panelShown = false;
    const bool drawn = viewport()->buildGui();
    display.active = false;
    GLint boundAfter = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundAfter);
    EXPECT_FALSE(drawn);
    EXPECT_EQ(boundAfter, boundBefore);
    EXPECT_EQ(ImGui::GetFrameCount(), framesBefore) << "no GUI frame began";
    EXPECT_EQ(ui().width, 264) << "the headset's extent is set first";
    EXPECT_EQ(ui().height, 512);
    viewport()->doneCurrent();
    waitForFrames(viewport(), 1);
}

// With nothing to undo, Undo is drawn dimmed: its frame in the dimmed grey under the grey veil.
// A real edit enables it: the veil goes, and the grab shows the icon brighter than under it.
TEST_F(ToolbarWindowTest, TheDisabledUndoIsDimmedUnderItsVeil)
{
    // The button's square without its bottom edge, where Redo's below starts.
    const ImVec2 min(UNDO_BUTTON.x - ICON_ROW / 2 - 0.5f, UNDO_BUTTON.y - ICON_ROW / 2 - 0.5f);
    const ImVec2 max(UNDO_BUTTON.x + ICON_ROW / 2 + 0.5f, UNDO_BUTTON.y + ICON_ROW / 2 - 0.5f);
    const auto pixels = [&] {
        const QImage frame = viewport()->grabFramebuffer();
        std::vector<QColor> square;
        for (float y = min.y + 0.5f; y < max.y; y += 1)
            for (float x = min.x + 0.5f; x < max.x; x += 1)
                square.push_back(grabbedAt(frame, ImVec2(x, y)));
        return square;
    };
    const auto distanceFromGrey = [](const QColor& c) {
        return std::abs(c.red() - 0x33) + std::abs(c.green() - 0x33) + std::abs(c.blue() - 0x33);
    };
    History::instance().clearCommands();
    waitForFrames(viewport(), 2);
    ASSERT_FALSE(ui().Undo->enabled);
    EXPECT_EQ(ui().Undo->name, "Undo");
    EXPECT_TRUE(drewColourIn(0xff333333, min, max));
    EXPECT_TRUE(drewColourIn(0xbb333333, min, max));
    const std::vector<QColor> disabled = pixels();
    EXPECT_GT(
        std::count_if(disabled.begin(), disabled.end(), [&](const QColor& c) { return distanceFromGrey(c) <= 3; }), 0);

    ToolView& toolBox = *ui().toolBoxTool->view;
    toolBox.ReceiveSimpleTool(13, false, nullptr, mat34());
    waitForFrames(viewport(), 2);
    ASSERT_TRUE(ui().Undo->enabled);
    EXPECT_FALSE(drewColourIn(0xbb333333, min, max));
    const std::vector<QColor> enabled = pixels();
    ASSERT_EQ(enabled.size(), disabled.size());
    int brighter = 0;
    for (size_t i = 0; i < enabled.size(); ++i) {
        EXPECT_LE(distanceFromGrey(disabled[i]), distanceFromGrey(enabled[i]) + 3) << i;
        brighter += distanceFromGrey(enabled[i]) > distanceFromGrey(disabled[i]) + 30;
    }
    EXPECT_GT(brighter, 0) << "the icon stands out of the grey once enabled";
    toolBox.Delete();
    History::instance().clearCommands();
}

// The shader-playground export queued with its text: the page opens, then the clipboard holds the
// text, which is used up.
TEST_F(ToolbarWindowTest, TheExportOpensThePageAndLeavesTheTextOnTheClipboard)
{
    UrlCatcher browser;
    QDesktopServices::setUrlHandler("https", &browser, "open");
    QApplication::clipboard()->clear();
    ui().pendingClipboardText = "float sdScene(vec3 p) { return length(p) - 1.0; }";
    uiActionQueue.push_back(openShadertoyExport);
    waitForFrames(viewport(), 2);
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(browser.urls, std::vector<std::string>{webAddress(WebPage::ShaderPlayground)});
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "float sdScene(vec3 p) { return length(p) - 1.0; }");
    EXPECT_TRUE(ui().pendingClipboardText.empty());
}

// Save As on an empty scene: the warning, no dialog (which would hold the frame loop).
TEST_F(ToolbarWindowTest, SaveAsOnAnEmptySceneOnlyWarns)
{
    ASSERT_TRUE(Rendering::instance().isSceneEmpty());
    QSignalSpy logs(&Communicate::instance(), &Communicate::LogInfo);
    pointer.clickAt(FILE_MENU_FACE);
    ASSERT_TRUE(ui().fileMenu->popupOpen);
    const ImVec2 start = popupStart();
    pointer.pointAt(ImVec2(start.x + 40, start.y + TEXT_ROW * 3.5f));
    ASSERT_TRUE(ui().SaveAs->hovered);
    pointer.press();
    pointer.release();
    waitForFrames(viewport(), 1);
    bool warned = false;
    for (const QList<QVariant>& line : logs)
        warned = warned || line.at(0).toString() == "Scene is empty!";
    EXPECT_TRUE(warned);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The Undo button undoes the newest real edit after the frame it was pressed in.
TEST_F(ToolbarWindowTest, UndoAfterARealEditUndoesIt)
{
    ToolView& toolBox = *ui().toolBoxTool->view;
    toolBox.ReceiveSimpleTool(13, false, nullptr, mat34());
    ASSERT_NE(toolBox.activeTool, nullptr);
    waitForFrames(viewport(), 1);
    ASSERT_TRUE(ui().Undo->enabled);
    EXPECT_EQ(ui().Undo->name, "Undo Set Tool");
    pointer.clickAt(UNDO_BUTTON);
    waitForFrames(viewport(), 1);
    EXPECT_EQ(toolBox.activeTool, nullptr);
    EXPECT_TRUE(ui().Redo->enabled);
    pointer.clickAt(REDO_BUTTON);
    waitForFrames(viewport(), 1);
    EXPECT_NE(toolBox.activeTool, nullptr);
    toolBox.Delete();
}

// Without an active window (none under the test's display server) the main window is meant; the
// trace mode's opacity follows the background's alpha.
TEST_F(ToolbarWindowTest, FullScreenAndTraceModeActOnTheMainWindow)
{
    ui().FullScreen->click();
    waitForFrames(viewport(), 2);
    EXPECT_TRUE(window.isFullScreen());
    ui().FullScreen->click();
    waitForFrames(viewport(), 2);
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_TRUE(window.isMaximized());

    Rendering::instance().BackgroundColor.w = 170.0f / 255.0f;
    ui().TraceMode->click();
    waitForFrames(viewport(), 2);
    EXPECT_NEAR(window.windowOpacity(), (170.0 / 255.0 + 1.0) / 2.0, 0.01);
    ui().TraceMode->click();
    waitForFrames(viewport(), 2);
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0);
}

// The Render tab's page: "Limit FPS" pressed with the cap on switches it off and stops the redraw
// timer, after the frame.
TEST_F(ToolbarWindowTest, TheRenderTabsLimitFpsSwitchesTheCapOff)
{
    const bool savedCap = CAP_FPS;
    viewport()->setCAP_FPS(true);
    recordControlRects = true;
    ui().RenderTab->setChecked(true, false);
    waitForFrames(viewport(), 2);
    ImGuiWindow* page = findGuiWindow("wTools/", {"/tTabRender_"}, true);
    ASSERT_NE(page, nullptr);
    // The row is far down the page: scrolled to the end, it is in sight.
    ImGui::SetScrollY(page, page->ScrollMax.y);
    waitForFrames(viewport(), 2);
    const auto found = controlRects.find("LimitFramesPerSecond");
    ASSERT_NE(found, controlRects.end());
    pointer.pointAt(found->second.centre());
    ASSERT_TRUE(ui().LimitFramesPerSecond->hovered);
    pointer.press();
    pointer.release();
    waitForFrames(viewport(), 1);
    recordControlRects = false;
    EXPECT_FALSE(CAP_FPS);
    EXPECT_FALSE(viewport()->redrawTimerForFrames().isActive());
    viewport()->setCAP_FPS(savedCap);
}

// An asset clicked in the Tool box's palette loads in the background: the program is blocked
// ("Loading") until the load has finished, which registers the tool and gives the box a copy.
TEST_F(ToolbarWindowTest, AnAssetClickedLoadsIntoTheBoxAndTheToolsList)
{
    QFile obj(folder.filePath("triangle.obj"));
    ASSERT_TRUE(obj.open(QIODevice::WriteOnly));
    obj.write("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    obj.close();
    AssetManager& assets = AssetManager::instance();
    assets.waitForFirstScan();
    const std::deque<QString> savedFolders = assets.folders;
    assets.clear();
    assets.scanFolder(folder.path(), false);
    ASSERT_EQ(assets.files.size(), 1u);
    const size_t entriesBefore = ToolsPanel::instance().customTools.entries.size();

    // The scan's log line may change the hint line's height, and so where the page lies: the
    // box is found once that has been drawn.
    waitForFrames(viewport(), 2);
    pointer.clickAt(toolBoxLayout().button(uiToolBox::TOOL_SELECT));
    ASSERT_TRUE(anyPopupOpen());
    // The asset grid stands at the bottom of the palette: scrolled into view.
    const auto assetGrid = [] { return findGuiWindow("", {"/Assetscontent"}, true); };
    waitForFrames(viewport(), 2);
    ImGuiWindow* popup = ImGui::GetCurrentContext()->OpenPopupStack.back().Window;
    ImGui::SetScrollY(popup, popup->ScrollMax.y);
    waitForFrames(viewport(), 2);
    ImGuiWindow* grid = assetGrid();
    ASSERT_NE(grid, nullptr);
    const ImVec2 tile(grid->Pos.x + 32, grid->Pos.y + 32);
    ASSERT_LT(tile.y, ImGui::GetIO().DisplaySize.y);

    QSignalSpy blocks(&Communicate::instance(), &Communicate::BlockAllActions);
    QSignalSpy done(&Communicate::instance(), &Communicate::DoneThread);
    pointer.pointAt(tile);
    pointer.press();
    pointer.release();
    ASSERT_GE(blocks.size(), 1);
    EXPECT_TRUE(blocks.first().at(0).toBool());
    EXPECT_EQ(blocks.first().at(1).value<std::string>(), "Loading");
    framesUntil(viewport(), [&] { return !done.isEmpty() && !actionsBlocked; });
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done.first().at(1).toInt(), 4);
    EXPECT_FALSE(actionsBlocked);
    EXPECT_EQ(ToolsPanel::instance().customTools.entries.size(), entriesBefore + 1);
    EXPECT_NE(ui().toolBoxTool->view->activeTool, nullptr) << "the box holds a copy";

    closePopupRequest = true;
    waitForFrames(viewport(), 2);
    ui().toolBoxTool->view->Delete();
    assets.clear();
    for (const QString& kept : savedFolders)
        assets.scanFolder(kept, false);
}

} // namespace
} // namespace tav::test

#include "ToolbarWindowTest.moc"
