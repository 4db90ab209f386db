// The start window on a headless GUI with a viewport widget that was never shown, pressed with the
// pointer: its stages from opening to closed, the codes and append flags of its entries, its place
// in a low and a taller viewport, the recent files' labels, and its two settings.

#include "OpenGL/TabPages/StartWindow.h"

#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Support/GLGuiFrameFixture.h"
#include "Support/GuiWindows.h"
#include "Support/RecordedControls.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {
namespace {

const ImVec2 START_DISPLAY(1000, 800);

class StartWindowTest : public GLGuiFrameTest {
protected:
    void SetUp() override
    {
        GLGuiFrameTest::SetUp();
        savedState = startWindowState;
        savedSize = startWindowSize;
        savedAccordion = accordionB;
        accordionB = AccordionGroup();
        startWindowState = StartWindowOpening;
        recordControlRects = true;
        uiActionQueue.clear();
        for (uiTextButton* recent : UI::instance().recentFileButtons)
            savedRecent.push_back({recent->name, recent->hidden});
    }
    void TearDown() override
    {
        startWindowState = savedState;
        startWindowSize = savedSize;
        accordionB = savedAccordion;
        recordControlRects = false;
        controlRects.clear();
        uiActionQueue.clear();
        const std::deque<uiTextButton*>& recent = UI::instance().recentFileButtons;
        for (size_t p = 0; p < recent.size(); ++p) {
            recent[p]->name = savedRecent[p].name;
            recent[p]->hidden = savedRecent[p].hidden;
        }
        GLGuiFrameTest::TearDown();
    }

    // One frame of the start window, its drawn controls alone in controlRects.
    void startFrame()
    {
        controlRects.clear();
        frame([this] { drawStartWindow(widget); });
    }
    void clickOn(const std::string& id)
    {
        startFrame();
        ASSERT_TRUE(controlDrawn(id)) << id;
        pointer = controlRects.at(id).centre();
        frameSeconds = 1; // long after the last press: no double click
        startFrame();
        frameSeconds = 1.0 / 60.0;
        down = true;
        startFrame();
        down = false;
        startFrame();
    }
    // Opens a section by its header; its content shows from the next frame.
    void openSection(const std::string& title)
    {
        clickOn(title);
        pointer = ImVec2(-1, -1);
        startFrame();
    }
    // The GUI library names each popup window "##Popup_" and its id.
    static ImGuiWindow* startWindow() { return findGuiWindow("##Popup_", {}, true); }

    GLWidget widget{nullptr};

private:
    struct Recent {
        std::string name;
        bool hidden;
    };
    uint8_t savedState = 0;
    std::array<float, 2> savedSize{};
    AccordionGroup savedAccordion;
    std::vector<Recent> savedRecent;
};

// Opened in its first frame, shown from its end on; a choice leaves it to the widget, which asks it
// to close after the frame, and the next frame closes it.
TEST_F(StartWindowTest, TheWindowOpensShowsAndClosesOnTheFrameAfterTheCloseRequest)
{
    startFrame();
    EXPECT_EQ(startWindowState, StartWindowOpen) << "through opening to shown in the first frame";
    ASSERT_NE(startWindow(), nullptr);
    clickOn("New");
    EXPECT_EQ(widget.pendingStartScene, 0);
    EXPECT_EQ(startWindowState, StartWindowOpen) << "the window only records the choice";
    startWindowState = StartWindowClosing; // as the widget does after the frame
    startFrame();
    EXPECT_EQ(startWindowState, StartWindowClosed);
    startFrame();
    EXPECT_EQ(startWindow(), nullptr);
    EXPECT_TRUE(controlRects.empty()) << "nothing of it is drawn once closed";
}

TEST_F(StartWindowTest, OpenRecordsItsCodeAndClicksTheToolbarsOpen)
{
    clickOn("Open");
    EXPECT_EQ(widget.pendingStartScene, 1);
    EXPECT_EQ(widget.startSceneAppend, 0);
    EXPECT_FALSE(uiActionQueue.empty()) << "the Open button's action asks for the file";
}

TEST_F(StartWindowTest, AClickOutsideDismissesItAndAKeyPressClosesItWithoutAChoice)
{
    startFrame();
    pointer = ImVec2(5, 5);
    clickOn("New"); // a frame to find it; the press below is outside it
    widget.pendingStartScene = -1;
    pointer = ImVec2(5, 5);
    down = true;
    startFrame();
    down = false;
    startFrame();
    EXPECT_EQ(startWindowState, StartWindowClosed) << "dismissed";

    startWindowState = StartWindowOpening;
    startFrame();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(&widget, &press);
    EXPECT_EQ(startWindowState, StartWindowClosing);
    startFrame();
    EXPECT_EQ(startWindowState, StartWindowClosed);
    EXPECT_EQ(widget.pendingStartScene, -1);
}

TEST_F(StartWindowTest, EachEntrySendsItsCodeAppendingOnlyFromThePlusButtonsAndTheEffects)
{
    UI& ui = UI::instance();
    for (uiTextButton* recent : ui.recentFileButtons)
        recent->hidden = true;
    ui.recentFileButtons[2]->hidden = false;
    ui.recentFileButtons[2]->name = "/scenes/b.tvs";
    struct Case {
        const char* section;
        std::string control;
        int32_t code;
        bool append;
    };
    const std::vector<Case> cases = {
        {"PHYSICS", "PHYSICS/ + ##PONG", 9, true},
        {"PHYSICS", "PHYSICS/PONG", 9, false},
        {"SDF", "SDF/ + ##CSG", 36, true},
        {"SHADER LAYERS", "SHADER LAYERS/DEMO", 14, false},
        {"EFFECTS (Append)", "GRID", 21, true},
        {"Recent Files", "/scenes/b.tvs##Recent2", 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Shown afresh: a menu item closes the window as it chooses.
        startWindowState = StartWindowClosing;
        startFrame();
        startWindowState = StartWindowOpening;
        startFrame();
        if (!controlDrawn(c.control))
            openSection(c.section);
        widget.pendingStartScene = -1;
        widget.startSceneAppend = 1; // a recent file is never appended, whatever came before
        clickOn(c.control);
        EXPECT_EQ(widget.pendingStartScene, c.code);
        EXPECT_EQ(widget.startSceneAppend != 0, c.append);
    }
}

TEST_F(StartWindowTest, OpeningASectionClosesTheOpenOneInTheNextFrame)
{
    startFrame();
    openSection("MODEL");
    EXPECT_TRUE(controlDrawn("MODEL/MANNEQUIN"));
    openSection("PHYSICS");
    EXPECT_TRUE(controlDrawn("PHYSICS/PONG"));
    EXPECT_FALSE(controlDrawn("MODEL/MANNEQUIN"));
}

TEST_F(StartWindowTest, ALowViewportLowersTheWindowForGoodAndItStaysCentredAcross)
{
    ImGui::GetIO().DisplaySize = ImVec2(START_DISPLAY.x, 300);
    startFrame();
    ASSERT_NE(startWindow(), nullptr);
    EXPECT_EQ(startWindow()->Size.y, 300.0f);
    EXPECT_EQ(startWindow()->Pos.y, 0.0f);
    EXPECT_EQ(startWindow()->Pos.x, 350.0f);
    ImGui::GetIO().DisplaySize = START_DISPLAY;
    startFrame();
    startFrame();
    EXPECT_EQ(startWindow()->Size.y, 300.0f) << "kept lowered";
    EXPECT_EQ(startWindow()->Size.x, 300.0f);
    EXPECT_EQ(startWindow()->Pos.y, 250.0f);
}

TEST_F(StartWindowTest, RecentFilesOfThirtyEightCharactersOrMoreShowTheirLastThirtyFive)
{
    const std::string forty = "/home/user/scenes/a-long-folder/file.tvs";
    ASSERT_EQ(forty.size(), 40u);
    EXPECT_EQ(recentFileLabel(forty), ".." + forty.substr(5));
    const std::string thirtySeven(37, 'a');
    EXPECT_EQ(recentFileLabel(thirtySeven), thirtySeven);
    EXPECT_EQ(recentFileLabel(std::string(38, 'a')), ".." + std::string(35, 'a'));
    // 38 characters in 48 bytes: the label keeps whole characters.
    const std::string wide = std::string(33, 'a') + "\xC3\xA9\xC3\xA9\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";
    EXPECT_EQ(recentFileLabel(wide), ".." + std::string(30, 'a') + "\xC3\xA9\xC3\xA9\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC");
    const std::string shortWide = std::string(32, 'a') + "\xC3\xA9\xC3\xA9\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";
    EXPECT_EQ(recentFileLabel(shortWide), shortWide) << "37 characters in more than 38 bytes";
}

// Closed while the window is in its first frame, even when it was open at the last showing.
TEST_F(StartWindowTest, SettingsSetTheGuiScaleAndTheCameraModeAndStayClosedInTheFirstFrame)
{
    startFrame();
    openSection("Settings");
    ASSERT_TRUE(controlDrawn("x 2"));
    clickOn("x 2");
    EXPECT_EQ(widget.uiScale, 0.5f);
    ViewCamera& camera = widget.mainViewOfWidget()->camera;
    camera.mode = 0;
    clickOn("Orbit Camera");
    EXPECT_EQ(camera.mode, 1);
    clickOn("Free");
    EXPECT_EQ(camera.mode, 0);

    startWindowState = StartWindowClosing;
    startFrame();
    startWindowState = StartWindowOpening;
    startFrame();
    EXPECT_FALSE(controlDrawn("x 2")) << "closed in the first frame";
}

} // namespace
} // namespace tav::test
