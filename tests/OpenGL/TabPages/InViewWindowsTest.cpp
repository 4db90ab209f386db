// The start window, the information overlay and the Animate and Physics tabs in the shown main
// window, used as a user does: the pointer warped onto the rectangles the controls were drawn in,
// mouse presses and releases sent to the viewport, frames painted between and grabbed.

#include "Animation/Animation.h"
#include "Communicate.h"
#include "MainWindow/SceneLoadFixtures.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "OpenGL/Widget/InViewWindowFixture.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ScenePhysics.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include "Support/FrameWait.h"
#include "Support/GuiWindows.h"
#include "Support/ViewportPointer.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tav::test {
namespace {

// Finds the start window by its traits, since ImGui names a popup "##Popup_" plus its id and
// offers no readable name to look up: active this frame, flagged as a popup, and exactly 300 wide.
// Null when nothing matches, which the test relies on after the close; a change of the window's
// width has to be followed here.
ImGuiWindow* shownStartWindow()
{
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (window->Active && (window->Flags & ImGuiWindowFlags_Popup)
            && std::string(window->Name).rfind("##Popup_", 0) == 0 && window->Size.x == 300.0f)
            return window;
    return nullptr;
}

class StartWindowInViewTest : public InViewWindowTest {
protected:
    void SetUp() override
    {
        // Set before the base set-up, so the frames painted there already open the window; the
        // test looks for it without waiting first.
        startWindowState = StartWindowOpening;
        InViewWindowTest::SetUp();
    }
    void TearDown() override
    {
        InViewWindowTest::TearDown();
        // The state is global and outlives the fixture, so a test that stops before its click must
        // not leave the window opening for the next one.
        startWindowState = StartWindowClosed;
    }
};

TEST_F(StartWindowInViewTest, TheFirstFramesShowItCentredAndNewIsSentOnceAndClosesIt)
{
    const ImGuiWindow* start = shownStartWindow();
    ASSERT_NE(start, nullptr);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Only the horizontal centre is checked, to within a pixel: on a display 1280 wide the window
    // starts at 490, and 490 + 150 = 640.
    EXPECT_NEAR(start->Pos.x + start->Size.x / 2, display.x / 2, 1.0f);
    const QImage grab = viewport()->grabFramebuffer();
    grab.save(QCoreApplication::applicationDirPath() + "/start-window.png");
    // The padding along its bottom and left edges, clear of any entry.
    for (const ImVec2 at : {ImVec2(start->Pos.x + 4, start->Pos.y + start->Size.y - 4),
                            ImVec2(start->Pos.x + start->Size.x / 2, start->Pos.y + start->Size.y - 4),
                            ImVec2(start->Pos.x + 4, start->Pos.y + start->Size.y / 2)})
        EXPECT_EQ(grabbedAt(grab, at).name().toStdString(), "#000000") << at.x << ", " << at.y;

    QSignalSpy starts(&Communicate::instance(), &Communicate::StartScene);
    {
        ModalAnswers none;
        pointer.clickAt(controlCentre("New"));
    }
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts.first().at(0).toInt(), 0);
    EXPECT_EQ(starts.first().at(1).toBool(), false);
    EXPECT_EQ(startWindowState, StartWindowClosed);
    // The state changes with the click, but ImGui's list shows the popup gone only once later
    // frames leave it out. The same frames would reveal a second signal, hence the repeated count
    // below.
    waitForFrames(viewport(), 2);
    EXPECT_EQ(shownStartWindow(), nullptr);
    EXPECT_EQ(starts.size(), 1) << "sent once";
}

class InfoOverlayInViewTest : public InViewWindowTest {
protected:
    void SetUp() override
    {
        InViewWindowTest::SetUp();
        viewport()->mainViewOfWidget()->showInfo = 0;
        waitForFrames(viewport(), 2);
    }
};

TEST_F(InfoOverlayInViewTest, ThePointerAtTheCornerShowsTheButtonWhoseClickListsTheLines)
{
    pointer.pointAt(ImVec2(ImGui::GetIO().DisplaySize.x / 2, ImGui::GetIO().DisplaySize.y / 2));
    EXPECT_EQ(shownGuiWindow("wInfo"), nullptr) << "far from the corner";
    pointer.pointAt(ImVec2(80, 6));
    const ImGuiWindow* info = shownGuiWindow("wInfo");
    ASSERT_NE(info, nullptr);
    // The pointer at x 80 is thus 4 pixels inside the window's left edge.
    EXPECT_EQ(info->Pos.x, 76.0f);
    viewport()->grabFramebuffer().save(QCoreApplication::applicationDirPath() + "/info-button.png");
    pointer.clickAt(ImVec2(info->Pos.x + info->Size.x / 2, info->Pos.y + info->Size.y / 2));
    EXPECT_EQ(viewport()->mainViewOfWidget()->showInfo, 1);
    ASSERT_FALSE(viewport()->mainViewOfWidget()->infoLines.empty());
    // The same spot at which the window was absent before the click, so only the changed showInfo
    // can account for it being shown now.
    pointer.pointAt(ImVec2(ImGui::GetIO().DisplaySize.x / 2, ImGui::GetIO().DisplaySize.y / 2));
    info = shownGuiWindow("wInfo");
    ASSERT_NE(info, nullptr) << "shown wherever the pointer is";
    // The first line gives a lower bound for the width: if it measures 100 pixels, the window must
    // be at least 112 wide.
    const float widest = ImGui::CalcTextSize(viewport()->mainViewOfWidget()->infoLines.front().text.c_str()).x;
    EXPECT_GE(info->Size.x, widest + 12.0f) << "as wide as the lines";
    viewport()->grabFramebuffer().save(QCoreApplication::applicationDirPath() + "/info-lines.png");
}

class PhysicsTabWindowTest : public InViewWindowTest {
protected:
    void SetUp() override
    {
        InViewWindowTest::SetUp();
        {
            ModalAnswers none;
            window.StartScene(7, false); // boxes over a floor
        }
        UI& ui = UI::instance();
        // Both buttons and the running flag are put into the same "on" state by hand, so that the
        // first click in the test switches the simulation off.
        ui.SimulateText->setChecked(true, false);
        ui.Simulate->setChecked(true, false);
        gPhysicsRunning = true;
        ui.PhysicsTab->setChecked(true, true);
        waitForFrames(viewport(), 3);
    }
    void TearDown() override
    {
        UI::instance().CreateTab->setChecked(true, true);
        // A test that ends between its two clicks would otherwise leave the simulation stopped for
        // whatever runs next.
        gPhysicsRunning = true;
        InViewWindowTest::TearDown();
    }
    // The highest box at the start, which has the longest way down.
    Tool* topBox()
    {
        // Stays null when the first child of the root has no children. The strict comparison keeps
        // the first of equally high boxes: heights 1, 3, 3 give the second box.
        Tool* top = nullptr;
        for (Tool* box : Scene::instance().root->children.front()->children)
            if (!top || box->worldMatrix().translation().y > top->worldMatrix().translation().y)
                top = box;
        return top;
    }
    // Reads the box chosen by the test, so it must not be called before box is set.
    double boxHeight() { return box->worldMatrix().translation().y; }

    Tool* box = nullptr;
};

TEST_F(PhysicsTabWindowTest, SimulateOnThePageStopsAFallingBoxAndAnotherClickResumesIt)
{
    // topBox() takes the root's front child without checking, so an empty scene has to end the
    // test here.
    ASSERT_EQ(Scene::instance().root->children.size(), 1u);
    box = topBox();
    ASSERT_NE(box, nullptr);
    const double before = boxHeight();
    waitForFrames(viewport(), 3);
    ASSERT_LT(boxHeight(), before) << "falling";

    // Looked up once and used for both clicks, which requires the button to stay in place while
    // its state changes.
    const ImVec2 simulate = controlCentre("Simulate");
    // Within the rightmost 180 pixels: with a framebuffer 1280 wide, x must exceed 1100.
    EXPECT_GT(simulate.x, float(viewport()->guiFramebuffer().Width) - 180.0f) << "the page's button";
    pointer.clickAt(simulate);
    EXPECT_FALSE(gPhysicsRunning);
    const double stopped = boxHeight();
    waitForFrames(viewport(), 3);
    // Compared exactly, without a tolerance: a stopped simulation must not move the box at all.
    EXPECT_EQ(boxHeight(), stopped) << "two frames alike";
    viewport()->grabFramebuffer().save(QCoreApplication::applicationDirPath() + "/physics-tab.png");

    pointer.clickAt(simulate);
    waitForFrames(viewport(), 3);
    EXPECT_TRUE(gPhysicsRunning);
    EXPECT_LT(boxHeight(), stopped) << "falling again";
}

class AnimateTabWindowTest : public InViewWindowTest {
protected:
    void SetUp() override
    {
        InViewWindowTest::SetUp();
        Animation& animation = Animation::instance();
        // Starts from no keys, so the three added below are numbered 0 to 2.
        animation.clear();
        ViewCamera& camera = viewport()->mainViewOfWidget()->camera;
        for (const double x : {0.0, 1.0, 2.0}) {
            camera.position = dvec3(x, 0, 5);
            animation.addKey(camera);
        }
        UI::instance().AnimateTab->setChecked(true, true);
        waitForFrames(viewport(), 3);
    }
    void TearDown() override
    {
        Animation::instance().clear();
        UI::instance().CreateTab->setChecked(true, true);
        InViewWindowTest::TearDown();
    }
};

TEST_F(AnimateTabWindowTest, AClickOnAKeyOfThePageMovesTheViewToIt)
{
    // The last key added is current and the camera was left at x 2, so an x of 0 after the click
    // can only come from key 0.
    ASSERT_EQ(Animation::instance().current, 2);
    viewport()->grabFramebuffer().save(QCoreApplication::applicationDirPath() + "/animate-tab.png");
    pointer.clickAt(controlCentre("Keyframe 0"));
    EXPECT_EQ(Animation::instance().current, 0);
    EXPECT_EQ(viewport()->mainViewOfWidget()->camera.position.x, 0.0);
}

// Keys added while the page shows an empty list appear on it: the tools column grows to the rows.
TEST_F(AnimateTabWindowTest, KeysAddedWhileTheEmptyPageShowsAppearOnIt)
{
    Animation& animation = Animation::instance();
    animation.clear();
    // Lets the page be drawn without rows first, so that the column has to grow from its empty
    // size.
    waitForFrames(viewport(), 3);
    ViewCamera& camera = viewport()->mainViewOfWidget()->camera;
    animation.addKey(camera);
    animation.addKey(camera);
    waitForFrames(viewport(), 3);
    const ImGuiWindow* column = shownGuiWindow("wTools");
    ASSERT_NE(column, nullptr);
    // The height is checked first, because a rectangle without any height could lie inside the
    // column although no row was drawn.
    const ControlRect last = controlRects["Keyframe 1"];
    EXPECT_GT(last.max.y, last.min.y) << "drawn";
    EXPECT_GE(column->Pos.y + column->Size.y, last.max.y) << "inside the column";
    viewport()->grabFramebuffer().save(QCoreApplication::applicationDirPath() + "/animate-tab-grown.png");
}

} // namespace
} // namespace tav::test
