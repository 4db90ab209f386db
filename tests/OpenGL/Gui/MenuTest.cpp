// Menu buttons in headless GUI frames: the hold menu's short click and held opening, the click and
// fixed-face menus opening at the press, a chosen entry becoming the face, the close request, a
// disabled menu, and the popup's size estimate.

#include "OpenGL/Gui/GuiFrameFixture.h"

#include "OpenGL/Gui/Gui.h"
#include "OpenGL/Gui/Menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// The entries' clicks, by entry index, in order.
std::vector<int> clicked;
template <int N>
void noteClick()
{
    clicked.push_back(N);
}
const uiCallback NOTES[] = {noteClick<0>, noteClick<1>, noteClick<2>};

// The face at the panel's top left.
const ImVec2 OVER_FACE(18, 18);
const ImVec2 AWAY(700, 700);

// A button that draws nothing and notes how it was asked to draw.
class ProbeButton : public uiButton {
public:
    ProbeButton() : uiButton("Probe", 0, 36, 36) {}
    int drawButton(const std::string&, int style, bool showChecked) override
    {
        styles.push_back(style);
        checkedShown = showChecked;
        return answer;
    }
    std::vector<int> styles;
    bool checkedShown = false;
    int answer = ButtonNotHovered;
};

class MenuTest : public GuiFrameTest {
protected:
    void SetUp() override
    {
        GuiFrameTest::SetUp();
        clicked.clear();
        for (int i = 0; i < 3; ++i) {
            tools.push_back(std::make_unique<uiImageButton>(Shared<Texture2D>(), "Tool" + std::to_string(i),
                                                            i == 0 ? 2 : 1, 36, 36));
            tools.back()->callback = NOTES[i];
        }
    }

    std::vector<uiButton*> entries() const
    {
        std::vector<uiButton*> list;
        for (const auto& tool : tools)
            list.push_back(tool.get());
        return list;
    }

    void drawFrame(uiBase& menu)
    {
        frame([&] { menu.draw(true); });
    }

    // Frames with the button held until more than `seconds` have passed since the press frame.
    void holdFor(uiBase& menu, double seconds)
    {
        const double pressed = uiFrameTime;
        down = true;
        while (uiFrameTime - pressed <= seconds)
            drawFrame(menu);
    }

    // The centre of entry `index` of the open popup, whose entries are `side` high.
    static ImVec2 entryCentre(int index, float side)
    {
        const ImGuiContext& gui = *ImGui::GetCurrentContext();
        EXPECT_FALSE(gui.OpenPopupStack.empty());
        const ImVec2 start = gui.OpenPopupStack.back().Window->DC.CursorStartPos;
        return ImVec2(start.x + side / 2, start.y + side * (float(index) + 0.5f));
    }

    // The menu's popup is open, between frames: the menu's popup is the only one of a test.
    static bool popupShown(const _uiMenuBase&) { return !ImGui::GetCurrentContext()->OpenPopupStack.empty(); }

    // Presses and releases at `at`, one frame each, after a frame there with the button up.
    void clickAt(uiBase& menu, ImVec2 at)
    {
        pointer = at;
        down = false;
        drawFrame(menu);
        down = true;
        drawFrame(menu);
        down = false;
        drawFrame(menu);
    }

    std::vector<std::unique_ptr<uiImageButton>> tools;
};

TEST_F(MenuTest, AShortPressOnAHoldMenusFaceClicksItAtTheRelease)
{
    uiHoldMenu menu(entries(), 0, false);
    EXPECT_TRUE(clicked.empty()) << "made without a click";
    pointer = OVER_FACE;
    drawFrame(menu);
    down = true;
    drawFrame(menu);
    EXPECT_TRUE(menu.armed);
    EXPECT_TRUE(clicked.empty()) << "nothing is clicked at the press";
    frameSeconds = 0.05;
    drawFrame(menu);
    drawFrame(menu);
    down = false;
    drawFrame(menu);
    EXPECT_EQ(clicked, (std::vector<int>{0}));
    EXPECT_FALSE(menu.armed);
    EXPECT_FALSE(popupShown(menu));
    drawFrame(menu);
    EXPECT_EQ(clicked, (std::vector<int>{0}));
}

TEST_F(MenuTest, HoldingAHoldMenusFaceOpensItsPopupFromTheNextFrameAndClicksNothing)
{
    uiHoldMenu menu(entries(), 0, false);
    pointer = OVER_FACE;
    drawFrame(menu);
    frameSeconds = 0.05;
    down = true;
    drawFrame(menu);
    holdFor(menu, 0.2);
    EXPECT_TRUE(popupShown(menu)) << "opened in the first frame past 0.2 s";
    EXPECT_FALSE(menu.popupOpen) << "not drawn in that frame";
    EXPECT_FALSE(menu.armed);
    drawFrame(menu);
    EXPECT_TRUE(menu.popupOpen);
    down = false;
    drawFrame(menu);
    EXPECT_TRUE(clicked.empty()) << "the release after the hold clicks nothing";
    EXPECT_TRUE(menu.popupOpen);

    // An entry chosen: its click, the popup closed, the entry the new face.
    clickAt(menu, entryCentre(2, 36));
    EXPECT_EQ(clicked, (std::vector<int>{0, 2})) << "the old face's handler, then the chosen one's";
    EXPECT_EQ(menu.current, tools[2].get());
    EXPECT_TRUE(tools[2]->checked);
    EXPECT_FALSE(popupShown(menu));

    // The next short press on the face clicks the new face.
    clicked.clear();
    clickAt(menu, OVER_FACE);
    EXPECT_EQ(clicked, (std::vector<int>{2}));
}

TEST_F(MenuTest, AClickMenuOpensAndDrawsItsPopupInThePressFrame)
{
    uiClickMenu menu(entries(), 1, false);
    EXPECT_EQ(menu.current, tools[1].get());
    pointer = OVER_FACE;
    drawFrame(menu);
    down = true;
    drawFrame(menu);
    EXPECT_TRUE(menu.popupOpen);
    EXPECT_TRUE(clicked.empty()) << "the press never clicks the face";
    down = false;
    drawFrame(menu);
    EXPECT_TRUE(clicked.empty());

    clickAt(menu, entryCentre(0, 36));
    EXPECT_EQ(menu.current, tools[0].get());
    EXPECT_FALSE(popupShown(menu));
}

TEST_F(MenuTest, AFixedFaceMenusFaceIsNoEntryAndStaysWhenOneIsChosen)
{
    uiImageButton face(Shared<Texture2D>(), "FileMenu", 0, 36, 36);
    uiTextButton open("Open", 0, 200, 30), save("Save", 0, 200, 30);
    open.callback = noteClick<1>;
    save.callback = noteClick<2>;
    uiFixedFaceMenu menu({&face, &open, &save});
    EXPECT_EQ(menu.current, &face);
    EXPECT_EQ(menu.items, (std::vector<uiButton*>{&open, &save}));
    EXPECT_EQ(open.parentMenu, nullptr);
    EXPECT_EQ(face.parentMenu, nullptr);
    EXPECT_EQ(menu.size().x, 200) << "the first popup entry's size";

    clickAt(menu, OVER_FACE);
    EXPECT_TRUE(menu.popupOpen);
    EXPECT_TRUE(clicked.empty());
    EXPECT_FALSE(face.checked) << "the press on the face does not click it";
    clickAt(menu, entryCentre(1, 30));
    EXPECT_EQ(clicked, (std::vector<int>{2}));
    EXPECT_EQ(menu.current, &face);
    EXPECT_FALSE(popupShown(menu));
}

TEST_F(MenuTest, ACloseRequestClosesTheOpenPopupUnseenAndIsUsedUp)
{
    ProbeButton entry;
    uiImageButton face(Shared<Texture2D>(), "FileMenu", 0, 36, 36);
    uiFixedFaceMenu menu({&face, &entry});
    clickAt(menu, OVER_FACE);
    ASSERT_TRUE(menu.popupOpen);
    entry.styles.clear();
    closePopupRequest = true;
    drawFrame(menu);
    EXPECT_TRUE(entry.styles.empty()) << "no entry is drawn";
    EXPECT_FALSE(closePopupRequest);
    EXPECT_FALSE(popupShown(menu));
    drawFrame(menu);
    EXPECT_FALSE(menu.popupOpen);
}

// A disabled menu draws its face dimmed (style 3), or as an open face (style 5) while its popup
// was left open, and neither reacts nor draws its popup.
TEST_F(MenuTest, ADisabledMenuDrawsItsFaceDimmedAndDoesNothingElse)
{
    ProbeButton face;
    face.answer = ButtonHovered;
    ProbeButton other;
    uiClickMenu menu({&face, &other}, 0, false);
    // The face's style of one frame (it is drawn first; as an entry it may be drawn again).
    const auto faceStyle = [&](uiBase& drawn) {
        face.styles.clear();
        drawFrame(drawn);
        return face.styles.front();
    };
    pointer = OVER_FACE;
    EXPECT_EQ(faceStyle(menu), ButtonStyleMenuFace);
    EXPECT_FALSE(face.checkedShown) << "a click menu's face shows no checked colours";
    down = true;
    drawFrame(menu);
    ASSERT_TRUE(menu.popupOpen);
    EXPECT_EQ(other.styles.back(), ButtonStylePopupEntry);
    down = false;
    EXPECT_EQ(faceStyle(menu), ButtonStyleOpenMenuFace);

    menu.enabled = false;
    other.styles.clear();
    EXPECT_EQ(faceStyle(menu), ButtonStyleDimmedOpenMenuFace);
    EXPECT_TRUE(other.styles.empty()) << "no popup";
    EXPECT_TRUE(menu.popupOpen) << "kept while the menu is disabled";

    menu.popupOpen = false;
    down = true;
    EXPECT_EQ(faceStyle(menu), ButtonStyleDimmed);
    EXPECT_FALSE(menu.popupOpen);

    uiHoldMenu hold({&face, &other}, 0, false);
    hold.enabled = false;
    down = false;
    drawFrame(hold);
    down = true;
    drawFrame(hold);
    EXPECT_FALSE(hold.armed);
    EXPECT_TRUE(face.checkedShown) << "a hold menu's face shows its checked colours";
}

// Presses on a face whose button is unavailable do nothing; the face is still drawn.
TEST_F(MenuTest, AnUnavailableFaceIsDrawnButNotPressed)
{
    uiClickMenu menu(entries(), 0, false);
    actionsBlocked = true;
    clickAt(menu, OVER_FACE);
    EXPECT_FALSE(menu.popupOpen);
    tools[0]->availableWhileBlocked = true;
    clickAt(menu, OVER_FACE);
    EXPECT_TRUE(menu.popupOpen);
}

TEST_F(MenuTest, ThePopupIsEstimatedFromItsFirstEntry)
{
    std::vector<std::unique_ptr<uiImageButton>> icons;
    std::vector<uiButton*> ten;
    for (int i = 0; i < 10; ++i) {
        icons.push_back(std::make_unique<uiImageButton>(Shared<Texture2D>(), "Brush", 0, 36, 36));
        ten.push_back(icons.back().get());
    }
    const uiHoldMenu brushes(ten, 3, false);
    EXPECT_EQ(brushes.estimatedPopupSize().x, 236);
    EXPECT_EQ(brushes.estimatedPopupSize().y, 360);

    uiImageButton face(Shared<Texture2D>(), "FileMenu", 0, 36, 36);
    uiTextButton open("Open", 0, 200, 30), save("Save", 0, 200, 30);
    const uiFixedFaceMenu files({&face, &open, &save});
    EXPECT_EQ(files.estimatedPopupSize().x, 200);
    EXPECT_EQ(files.estimatedPopupSize().y, 0);

    // The size is the first entry's, whichever is the face; without entries nothing.
    uiHoldMenu hold(entries(), 2, false);
    EXPECT_EQ(hold.size().x, 36);
    EXPECT_EQ(hold.size().y, 36);
    uiFixedFaceMenu lone({&face});
    EXPECT_TRUE(lone.items.empty());
    EXPECT_EQ(lone.size().x, 0);
    clickAt(lone, OVER_FACE);
    EXPECT_FALSE(popupShown(lone)) << "an empty menu never opens";
    EXPECT_NE(hold.id, files.id);
}

} // namespace
} // namespace tav::test
