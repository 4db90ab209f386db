// The object parameter window in the shown main window, used as a user does: the menu opened on an
// object, the pointer warped onto the rectangles the window drew its items at, mouse presses sent to
// the viewport and frames painted between. The window reads back at its size and colour with its
// kind in the menu bar, a right click on "Mass" restores the default mass as one undo step, " Make
// Static" turns the header, " Delete" deletes after the frame, and a click outside closes the
// window and forgets its target.

#include "OpenGL/ObjectWindow/ObjectWindow.h"
#include "Communicate.h"
#include "MainWindow/mainwindow.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include "Support/FrameWait.h"
#include "Support/ViewportPointer.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace tav::test {
namespace {

// Where the tests open the window, in GUI pixels: clear of the toolbar columns.
const ImVec2 WINDOW_PLACE(200, 60);

class ObjectWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.showMaximized();
        waitForFrames(viewport(), 3);
        ASSERT_GE(viewport()->paintedFrames(), 3);
        // The start window would sit over the object window.
        startWindowState = StartWindowClosed;
        waitForFrames(viewport(), 2);
    }
    void TearDown() override
    {
        pointer.send(QEvent::MouseButtonRelease, Qt::LeftButton);
        pointer.send(QEvent::MouseButtonRelease, Qt::RightButton);
        closePopupRequest = objectWindowOpen();
        waitForFrames(viewport(), 2);
        closePopupRequest = false;
    }

    GLWidget* viewport() { return window.viewport(); }

    // The popup open at the top of the GUI's popup stack, or null.
    static ImGuiWindow* openPopup()
    {
        const ImGuiContext& gui = *ImGui::GetCurrentContext();
        return gui.OpenPopupStack.empty() ? nullptr : gui.OpenPopupStack.back().Window;
    }
    static bool objectWindowOpen() { return openPopup() != nullptr; }

    // Clicks the middle of the item the window drew under the label at its last frame.
    void clickItem(const std::string& label, Qt::MouseButton button = Qt::LeftButton)
    {
        const ImVec4 rect = objectWindowItemRect(label);
        ASSERT_GT(rect.z, rect.x) << label << " was not drawn";
        pointer.clickAt(ImVec2((rect.x + rect.z) * 0.5f, (rect.y + rect.w) * 0.5f), button);
    }

    void openOn(Tool* tool)
    {
        gObjectMenuPosition = {WINDOW_PLACE.x, WINDOW_PLACE.y};
        emit Communicate::instance().openMenu(tool, true);
        waitForFrames(viewport(), 2);
    }

    RigidBody* addDynamicBody()
    {
        auto* body = new RigidBody(ShapeBox, false, 1.0f, Shared<Element>(), mat34(), mat34(), Material());
        Scene::instance().root->addChild(body);
        return body;
    }

    MainWindow window;
    ViewportPointer pointer{window.viewport()};
    History& history = History::instance();
};

TEST_F(ObjectWindowTest, ADynamicBodysWindowOpensAtItsSizeAndColourNamingItsKind)
{
    RigidBody* body = addDynamicBody();
    openOn(body);
    ImGuiWindow* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Size.x, 400.0f);
    EXPECT_EQ(popup->Size.y, 500.0f);
    EXPECT_TRUE(popup->Flags & ImGuiWindowFlags_MenuBar);
    EXPECT_EQ(objectWindowHeader(), "RIGID BODY - DYNAMIC");
    EXPECT_EQ(gObjectMenuTarget, body);
    EXPECT_TRUE(gObjectEditorOpen);

    // Under the last section the window shows its own colour.
    const QImage frame = viewport()->grabFramebuffer();
    frame.save(QCoreApplication::applicationDirPath() + "/object-window.png");
    const float toFrame = 1.0f / viewport()->effectiveUIScale();
    const QPoint inside(int((popup->Pos.x + 200.0f) * toFrame), int((popup->Pos.y + 480.0f) * toFrame));
    const QColor shown = frame.pixelColor(inside);
    for (int channel : {shown.red(), shown.green(), shown.blue()})
        EXPECT_NEAR(channel, 0x33, 1) << "at " << inside.x() << ", " << inside.y();
}

TEST_F(ObjectWindowTest, ARightClickOnMassRestoresItsDefaultAsOneUndoStep)
{
    RigidBody* body = addDynamicBody();
    openOn(body);
    clickItem("Parameters##rigidbody");
    clickItem("Mass", Qt::RightButton);
    EXPECT_EQ(body->mass, 0.5f);
    ASSERT_NE(history.last(), nullptr);
    EXPECT_EQ(history.last()->name(), "RB Mass");
    history.moveTo(history.index - 1);
    EXPECT_EQ(body->mass, 1.0f);
    EXPECT_TRUE(objectWindowOpen());
}

TEST_F(ObjectWindowTest, MakeStaticTurnsTheHeaderAtTheNextFrameAndUndoTurnsItBack)
{
    RigidBody* body = addDynamicBody();
    openOn(body);
    clickItem("Parameters##rigidbody");
    clickItem(" Make Static");
    EXPECT_TRUE(body->isStatic);
    EXPECT_EQ(objectWindowHeader(), "RIGID BODY - STATIC");
    history.moveTo(history.index - 1);
    waitForFrames(viewport(), 2);
    EXPECT_EQ(objectWindowHeader(), "RIGID BODY - DYNAMIC");
}

TEST_F(ObjectWindowTest, DeleteClosesTheWindowAndDeletesTheMeshAfterTheFrame)
{
    Tool* cube = new Tool(Shared<Element>(buildMesh(test::cube()).release()), mat34(), mat34(), Material());
    Root& root = *Scene::instance().root;
    root.addChild(cube);
    openOn(cube);
    EXPECT_EQ(objectWindowHeader(), "MESH");
    clickItem(" Delete");
    EXPECT_FALSE(objectWindowOpen());
    EXPECT_EQ(std::count(root.children.begin(), root.children.end(), cube), 0);
    EXPECT_EQ(gObjectMenuTarget, nullptr);
    history.moveTo(history.index - 1);
    EXPECT_EQ(std::count(root.children.begin(), root.children.end(), cube), 1);
}

TEST_F(ObjectWindowTest, AClickOutsideClosesTheWindowAndForgetsTheTarget)
{
    RigidBody* body = addDynamicBody();
    openOn(body);
    ImGuiWindow* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    pointer.clickAt(ImVec2(popup->Pos.x + popup->Size.x + 100.0f, popup->Pos.y + 200.0f));
    EXPECT_FALSE(objectWindowOpen());
    EXPECT_EQ(gObjectMenuTarget, nullptr);
    EXPECT_FALSE(gObjectEditorOpen);
    EXPECT_EQ(objectWindowHeader(), "");
}

TEST_F(ObjectWindowTest, ANewSceneClosesTheWindowAndForgetsTheTarget)
{
    openOn(addDynamicBody());
    ASSERT_TRUE(objectWindowOpen());
    window.resetScene();
    EXPECT_EQ(gObjectMenuTarget, nullptr);
    waitForFrames(viewport(), 2);
    EXPECT_FALSE(objectWindowOpen());
    EXPECT_EQ(gObjectMenuTarget, nullptr);
}

} // namespace
} // namespace tav::test
