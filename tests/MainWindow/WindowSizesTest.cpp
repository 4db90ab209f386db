// The in-view interface at the main window's sizes, used as a user does: the pointer warped onto the
// controls, the wheel turned and the buttons pressed in the shown window, frames painted between and
// grabbed. A long warning wraps whole in the hint line and a long message in the hint overlay, which
// logs it too; the File menu hides the information lines under it; at 640 x 400 the columns show
// that they scroll, and the wheel brings the last button of each into view, where a click reaches it. Grabs of the start scene with the
// columns, a long hint and the File menu open at three sizes are written beside the executable.

#include "Communicate.h"
#include "MainWindow/SceneLoadFixtures.h"
#include "MainWindow/mainwindow.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/TabPages/ToolbarWindows.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "OpenGL/Widget/InViewWindowFixture.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "TextHelpers.h"

#include "Support/FrameWait.h"
#include "Support/GuiWindows.h"
#include "Support/RecordedControls.h"
#include "Support/ViewportPointer.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <QCoreApplication>
#include <QImage>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>

namespace tav::test {
namespace {

const char* const TRUNCATED_FILE_WARNING =
    "The scene file ends early: 1480 of 2048 bytes were read, so the objects after the "
    "twelfth are missing and the scene shows only what was read before the end.";
const char* const MATCH_TOOL_HINT =
    "Assemble : Match Objects Transform (Ctrl & 1-3 for options), then click the object "
    "whose transform the others take";
const ImVec2 FILE_MENU_AT_CORNER(18, 18);
// Far from every window of the interface.
const ImVec2 AWAY_FROM_THE_INTERFACE(300, 300);
// A wheel notch as the platform reports it.
constexpr int WHEEL_NOTCH = 120;
constexpr int MOST_NOTCHES = 40;

class WindowSizesTest : public InViewWindowTest {
protected:
    WindowSizesTest() { windowSize = QSize(640, 400); }
    void TearDown() override
    {
        closePopupRequest = !ImGui::GetCurrentContext()->OpenPopupStack.empty();
        InViewWindowTest::TearDown();
        closePopupRequest = false;
        view().showInfo = 0;
    }

    GLView& view() { return *viewport()->mainViewOfWidget(); }
    ImVec2 display() const { return ImGui::GetIO().DisplaySize; }

    void resizeTo(int width, int height)
    {
        window.resize(width, height);
        window.show();
        waitForFrames(viewport(), 4);
        ASSERT_GE(viewport()->paintedFrames(), 4);
    }

    // One notch of the wheel at the pointer, and the frame that scrolls by it.
    void turnWheel(int notches)
    {
        const QPointF local = viewport()->mapFromGlobal(QCursor::pos());
        QWheelEvent event(local, viewport()->mapToGlobal(local.toPoint()), QPoint(), QPoint(0, notches * WHEEL_NOTCH),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport(), &event);
        waitForFrames(viewport(), 2);
    }

    // Turns the wheel down over a column until its control lies whole within the display; answers
    // whether it came to lie there.
    bool scrollIntoView(ImVec2 column, const std::string& id)
    {
        pointer.pointAt(column);
        for (int notch = 0; notch < MOST_NOTCHES; ++notch) {
            const auto found = controlRects.find(id);
            if (found != controlRects.end() && found->second.max.y <= display().y && found->second.min.y >= 0)
                return true;
            turnWheel(-1);
        }
        return false;
    }
};

// The hint line grows to the lines its text wraps to; the amber text fills each of them.
TEST_F(WindowSizesTest, ALongWarningWrapsWholeInTheHintLine)
{
    Communicate::instance().log(TRUNCATED_FILE_WARNING, Communicate::Warning);
    waitForFrames(viewport(), 2);
    const ControlRect line = controlRects.at("HintLine");
    const float font = ImGui::GetFontSize();
    ASSERT_GE(line.max.y - line.min.y, 4 * font) << "four lines or more";
    EXPECT_LE(line.max.x, display().x);
    const QImage grab = viewport()->grabFramebuffer();
    grab.save(QCoreApplication::applicationDirPath() + "/hint-line-640x400.png");
    const QColor warning = QColor::fromRgb(0xFD, 0xC5, 0x01);
    for (float y = line.min.y + font; y < line.max.y - font; y += font) {
        int amber = 0;
        for (float x = line.min.x; x < line.max.x; x += 1.0f) {
            const QColor c = grabbedAt(grab, ImVec2(x, y));
            amber += std::abs(c.red() - warning.red()) + std::abs(c.green() - warning.green()) < 120 && c.blue() < 120;
        }
        EXPECT_GT(amber, 0) << "text in the line at " << y;
    }
}

// Too long for the room between the columns, the message wraps there and is in the log as well.
TEST_F(WindowSizesTest, ALongMessageWrapsBetweenTheColumnsAndIsLogged)
{
    Communicate::instance().setMessage(MATCH_TOOL_HINT);
    waitForFrames(viewport(), 2);
    const ImGuiWindow* hints = shownGuiWindow("wHints");
    ASSERT_NE(hints, nullptr);
    EXPECT_GE(hints->Pos.x, ACTIONS_WINDOW_WIDTH);
    EXPECT_LE(hints->Pos.x + hints->Size.x, display().x - TOOLS_WINDOW_WIDTH);
    EXPECT_GT(hints->Size.y, 2 * ImGui::GetFontSize()) << "wrapped";
    EXPECT_TRUE(viewport()->log().contains(QString::fromStdString(tav::camelCaseToWords(MATCH_TOOL_HINT))));
}

// Grabbed with the information lines on and off, the open File menu looks the same: nothing of the
// lines shows through it.
TEST_F(WindowSizesTest, TheFileMenuHidesTheInformationLinesUnderIt)
{
    resizeTo(1280, 720);
    pointer.clickAt(FILE_MENU_AT_CORNER);
    ASSERT_TRUE(UI::instance().fileMenu->popupOpen);
    pointer.pointAt(AWAY_FROM_THE_INTERFACE);
    view().showInfo = 1;
    waitForFrames(viewport(), 3);
    const ImGuiWindow* info = shownGuiWindow("wInfo");
    ASSERT_NE(info, nullptr);
    const ImGuiWindow* menu = ImGui::GetCurrentContext()->OpenPopupStack.back().Window;
    ImRect under = menu->Rect();
    under.ClipWith(info->Rect());
    ASSERT_GT(under.GetArea(), 1000.0f) << "the menu lies over the lines";
    const QImage withLines = viewport()->grabFramebuffer();
    view().showInfo = 0;
    waitForFrames(viewport(), 3);
    const QImage withoutLines = viewport()->grabFramebuffer();
    int seen = 0;
    for (float y = under.Min.y + 1; y < under.Max.y - 1; y += 1.0f)
        for (float x = under.Min.x + 1; x < under.Max.x - 1; x += 1.0f)
            seen += grabbedAt(withLines, ImVec2(x, y)) != grabbedAt(withoutLines, ImVec2(x, y));
    EXPECT_EQ(seen, 0) << "pixels of the lines through the menu";
}

// Each column taller than the view shows a bar at its edge; the wheel over it brings its last button
// into view, and a click there presses it.
TEST_F(WindowSizesTest, AtTheSmallestSizeTheLastButtonOfEachColumnIsReachedAndClicked)
{
    UI& ui = UI::instance();
    const struct {
        ImVec2 column;
        uiButton* last;
    } columns[] = {{ImVec2(18, 200), ui.Groups}, {ImVec2(58, 200), ui.RelativeToChild}};
    // The thin bar at each column's right edge shows there is more below.
    const QImage grab = viewport()->grabFramebuffer();
    for (const float edge : {34.5f, 74.5f})
        for (float y = 4.0f; y < 40.0f; y += 8.0f) {
            const QColor c = grabbedAt(grab, ImVec2(edge, y));
            EXPECT_TRUE(c.red() > 150 && c.green() > 100 && c.blue() < 100) << edge << ", " << y;
        }
    for (const auto& c : columns) {
        SCOPED_TRACE(c.last->id);
        ASSERT_GT(controlRects.at(c.last->id).max.y, display().y) << "below the view at first";
        ASSERT_TRUE(scrollIntoView(c.column, c.last->id));
        const bool before = c.last->checked;
        pointer.clickAt(controlCentre(c.last->id));
        EXPECT_NE(c.last->checked, before) << "the click reached it";
        pointer.clickAt(controlCentre(c.last->id));
        EXPECT_EQ(c.last->checked, before);
    }
}

// The start scene with the columns, a long hint and the File menu open, at three sizes.
TEST_F(WindowSizesTest, GrabsOfTheStartSceneAtThreeSizes)
{
    {
        ModalAnswers none;
        window.StartScene(3, false);
    }
    for (const QSize size : {QSize(1920, 1080), QSize(1280, 720), QSize(640, 400)}) {
        resizeTo(size.width(), size.height());
        Communicate::instance().log(TRUNCATED_FILE_WARNING, Communicate::Warning);
        Communicate::instance().setMessage(MATCH_TOOL_HINT);
        pointer.clickAt(FILE_MENU_AT_CORNER);
        EXPECT_TRUE(UI::instance().fileMenu->popupOpen);
        pointer.pointAt(AWAY_FROM_THE_INTERFACE);
        viewport()->grabFramebuffer().save(QCoreApplication::applicationDirPath()
                                           + QString("/start-scene-%1x%2.png").arg(size.width()).arg(size.height()));
        closePopupRequest = true;
        waitForFrames(viewport(), 2);
    }
}

} // namespace
} // namespace tav::test
