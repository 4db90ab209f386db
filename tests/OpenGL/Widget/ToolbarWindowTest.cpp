// The toolbar's action window in the shown main window, pressed as a user does: the pointer warped
// onto a button, a mouse press and release sent to the viewport, frames painted between. The file
// menu opens at the press and a recent file loads after the frame, unless the actions are blocked;
// the insert menu held opens its popup and a chosen entry becomes its face, running the old face's
// handler before the new one's; the grab shows the faces and the popup rows.

#include "Communicate.h"
#include "OpenGL/Gui/UI.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/View/GuiState.h"
#include "OpenGL/Widget/GLWidget.h"
#include "OpenGL/Widget/GuiHelpers.h"
#include "Scene/Base/Settings.h"
#include "mainwindow.h"

#include "Support/FrameWait.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace tav::test {
namespace {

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
        window.showMaximized();
        waitForFrames(viewport(), 3);
        ASSERT_GE(viewport()->paintedFrames(), 3);
    }
    void TearDown() override
    {
        send(QEvent::MouseButtonRelease);
        actionsBlocked = false;
        // A request left over would close the next test's first popup.
        closePopupRequest = anyPopupOpen();
        waitForFrames(viewport(), 2);
        closePopupRequest = false;
        recentFiles = savedRecentFiles;
        UI::instance().updateRecentFiles();
    }

    GLWidget* viewport() { return window.viewport(); }
    UI& ui() { return UI::instance(); }

    // GUI pixels per widget pixel.
    float guiScale() { return viewport()->effectiveUIScale() * float(viewport()->devicePixelRatio()); }

    // Warps the pointer onto a GUI point and lets two frames see it there.
    void pointAt(ImVec2 gui)
    {
        const QPoint local(int(std::floor(gui.x / guiScale())), int(std::floor(gui.y / guiScale())));
        QCursor::setPos(viewport()->mapToGlobal(local));
        waitForFrames(viewport(), 2);
    }
    // A left press or release at the pointer, as the platform delivers it to the viewport.
    void send(QEvent::Type type)
    {
        const QPointF local = viewport()->mapFromGlobal(QCursor::pos());
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, local, Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &event);
    }
    void press()
    {
        send(QEvent::MouseButtonPress);
        waitForFrames(viewport(), 1);
    }
    void release()
    {
        send(QEvent::MouseButtonRelease);
        waitForFrames(viewport(), 1);
    }
    void clickAt(ImVec2 gui)
    {
        pointAt(gui);
        press();
        release();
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
    QTemporaryDir folder;
    std::deque<std::string> savedRecentFiles;
};

TEST_F(ToolbarWindowTest, TheFileMenuOpensAtThePressAndARecentFileLoadsAfterTheFrame)
{
    showTwoRecentFiles();
    pointAt(FILE_MENU_FACE);
    press();
    EXPECT_TRUE(ui().fileMenu->popupOpen) << "drawn in the press frame";
    release();
    EXPECT_TRUE(ui().fileMenu->popupOpen);

    pointAt(recentEntry(1));
    ASSERT_TRUE(ui().recentFileButtons[1]->hovered) << "the pointer is over Recent1";
    QSignalSpy loads(&Communicate::instance(), &Communicate::LoadScene);
    send(QEvent::MouseButtonPress);
    EXPECT_TRUE(loads.isEmpty()) << "nothing before the frame";
    waitForFrames(viewport(), 1);
    ASSERT_EQ(loads.size(), 1);
    EXPECT_EQ(loads.first().at(0).value<std::string>(), recentFiles[1]);
    EXPECT_FALSE(loads.first().at(1).toBool()) << "loaded as a fresh open";
    release();
    EXPECT_FALSE(anyPopupOpen()) << "the choice closes the popup";
    EXPECT_EQ(ui().fileMenu->current, ui().button("FileMenu")) << "the face stays";
    EXPECT_EQ(loads.size(), 1);
}

TEST_F(ToolbarWindowTest, WhileActionsAreBlockedARecentFileEntryDoesNothing)
{
    showTwoRecentFiles();
    clickAt(FILE_MENU_FACE);
    ASSERT_TRUE(ui().fileMenu->popupOpen);
    actionsBlocked = true;
    pointAt(recentEntry(0));
    ASSERT_TRUE(ui().recentFileButtons[0]->hovered);
    QSignalSpy loads(&Communicate::instance(), &Communicate::LoadScene);
    press();
    release();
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

    pointAt(INSERT_MENU_FACE);
    press();
    const double pressed = uiFrameTime;
    QElapsedTimer clock;
    clock.start();
    while (!anyPopupOpen() && clock.elapsed() < 30000)
        waitForFrames(viewport(), 1);
    ASSERT_TRUE(anyPopupOpen());
    EXPECT_GT(uiFrameTime - pressed, 0.2);
    EXPECT_FALSE(ui().insertMenu->popupOpen) << "opened, not drawn, in the frame the hold time passed";
    waitForFrames(viewport(), 1);
    EXPECT_TRUE(ui().insertMenu->popupOpen);
    release();
    EXPECT_TRUE(toolHandlers.empty()) << "the release after the hold clicks nothing";
    viewport()->grabFramebuffer().save(QCoreApplication::applicationDirPath() + "/toolbar-insert-menu.png");

    const ImVec2 start = popupStart();
    clickAt(ImVec2(start.x + ICON_ROW / 2, start.y + ICON_ROW * 1.5f));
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
    clickAt(FILE_MENU_FACE);
    ASSERT_TRUE(ui().fileMenu->popupOpen);
    pointAt(ImVec2(600, 600));
    const ImVec2 start = popupStart();
    const QImage frame = viewport()->grabFramebuffer();
    frame.save(QCoreApplication::applicationDirPath() + "/toolbar-window.png");
    const float toGrab = 1.0f / viewport()->effectiveUIScale();
    const vec4 background = Rendering::instance().BackgroundColor;
    const auto standsOut = [&](ImVec2 gui) {
        const QColor c = frame.pixelColor(int(gui.x * toGrab), int(gui.y * toGrab));
        return std::abs(c.redF() - background.x) + std::abs(c.greenF() - background.y)
            + std::abs(c.blueF() - background.z)
            > 0.15;
    };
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

} // namespace
} // namespace tav::test
