// The toolbar buttons' checked state: exclusive and free groups, the faces of the menus that hold
// them, the callbacks a click and a group or face change run and their order, and the hint of a
// text button.

#include "Communicate.h"
#include "OpenGL/Gui/Gui.h"
#include "OpenGL/Gui/Menu.h"
#include "TextHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// The buttons whose callbacks ran, in order.
std::vector<int> calls;
// The number is a template argument, so each instance is a separate function without parameters
// that can serve as a button's callback and still tell in the log which button ran.
template <int N>
void noteCall()
{
    calls.push_back(N);
}

class ButtonsTest : public ::testing::Test {
protected:
    // Both are globals that outlive a test. A group left current would be joined by the next
    // test's buttons, and then its first button would not start checked.
    void SetUp() override
    {
        calls.clear();
        currentActionGroup = nullptr;
    }
};

TEST_F(ButtonsTest, AnExclusiveGroupKeepsOneCheckedAndNotifiesTheOneItUnchecks)
{
    // The construction order matters: the button made with 2 opens a new group and becomes its
    // selection, and the two made with 1 after it join that group.
    uiButton first("Insert", 2, 36, 36), second("PlaceEnds", 1, 36, 36), third("PlaceCenter", 1, 36, 36);
    first.callback = noteCall<1>;
    second.callback = noteCall<2>;
    third.callback = noteCall<3>;
    EXPECT_TRUE(first.checked) << "the first of a new group starts checked";
    EXPECT_EQ(first.group, third.group);
    EXPECT_EQ(first.group->selected, &first);
    EXPECT_TRUE(calls.empty());

    // The click unchecks first, which logs 1, and then third's own callback logs 3. The second
    // button was not checked, so it is not notified.
    third.click();
    EXPECT_FALSE(first.checked);
    EXPECT_TRUE(third.checked);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    // Only 3 is added this time, since there is no other checked button to uncheck.
    third.click();
    EXPECT_TRUE(third.checked) << "a radio button stays checked";
    EXPECT_EQ(calls, (std::vector<int>{1, 3, 3}));
}

TEST_F(ButtonsTest, AFreeGroupLetsTheCheckedMemberGo)
{
    // The argument false makes the group free. It has to be current before the buttons are
    // constructed, because they join the current group then.
    uiActionGroup group(false);
    currentActionGroup = &group;
    uiButton a("ToolLoad", 1, 25, 25), b("ToolPick", 1, 25, 25);
    EXPECT_FALSE(a.checked) << "joining an existing group checks nothing";
    a.click();
    EXPECT_TRUE(a.checked);
    a.click();
    EXPECT_FALSE(a.checked);
    EXPECT_EQ(group.selected, nullptr);
    b.click();
    EXPECT_TRUE(b.checked);
    // A free group still holds at most one checked member; it differs from an exclusive one in
    // that it may hold none.
    a.click();
    EXPECT_FALSE(b.checked);
}

// What a row of the group table does to button `button`.
struct GroupStep {
    // Click goes through click(), the others call setChecked directly. The quiet kind passes false
    // for notification, which silences the button being checked but not the one that loses its
    // check.
    enum Kind { Click, SetChecked, SetUnchecked, SetCheckedQuietly } kind;
    int button;
};

// Icon buttons (checkable in every group mode) made in the given modes, optionally while a free
// group is current, some of them entries of hold menus (the first entry the face), then the
// steps; afterwards the checked states, the selection of the first button's group, the callbacks
// in the order they ran, and each menu's face.
struct GroupCase {
    const char* what;
    // When set, the row's group is made current before the buttons are built, so mode 1 joins it
    // and nothing starts checked.
    bool inFreeGroup;
    // One entry per button: 2 opens a new exclusive group, 1 joins the current group or opens one
    // if there is none, 0 stays outside any group.
    std::vector<int> modes;
    // Each inner list holds button indices and makes one hold menu; its first index is the face
    // the menu starts with.
    std::vector<std::vector<int>> menus;
    std::vector<GroupStep> steps;
    std::vector<bool> checked;
    // Compared only if the first button has a group, so in a row whose buttons use mode 0 this
    // value is not read.
    int selected; // -1 none
    std::vector<int> log;
    // One button index per menu, in the order of menus; a row with menus needs an entry for each.
    std::vector<int> faces;
};

TEST_F(ButtonsTest, GroupsAndMenusKeepTheirChecksAndNotifyTheOldButtonBeforeTheNew)
{
    using S = GroupStep;
    // The callback at index i logs i, so a row's log reads as button indices. The array's size
    // limits a row to four buttons.
    const std::array<uiCallback, 4> notes = {noteCall<0>, noteCall<1>, noteCall<2>, noteCall<3>};
    // The last row shows the whole order. Button 0 starts checked; the click on 3 logs 0 for the
    // loss and 3 for the gain, the click on 0 logs 3 and then 0. Button 2, the second menu's first
    // face, was never checked and so is missing from the log, although 3 replaces it as the face.
    const GroupCase cases[] = {
        {"mode 2 then 1s: a radio group; clicking the checked one again runs it again",
         false,
         {2, 1, 1},
         {},
         {{S::Click, 2}, {S::Click, 2}},
         {false, false, true},
         2,
         {0, 2, 2},
         {}},
        {"mode 1 without a group starts one, its first checked",
         false,
         {1, 1},
         {},
         {{S::Click, 1}},
         {false, true},
         1,
         {0, 1},
         {}},
        {"a free group: a click on the checked member unchecks it once and clears the selection",
         true,
         {1, 1},
         {},
         {{S::Click, 0}, {S::Click, 0}},
         {false, false},
         -1,
         {0, 0},
         {}},
        {"a free group: checking another member notifies the old one once, then the new one",
         true,
         {1, 1},
         {},
         {{S::Click, 0}, {S::Click, 1}},
         {false, true},
         1,
         {0, 0, 1},
         {}},
        {"a free group with nothing checked: a check unchecks no one",
         true,
         {1, 1},
         {},
         {{S::Click, 0}, {S::Click, 0}, {S::Click, 1}},
         {false, true},
         1,
         {0, 0, 1},
         {}},
        {"an exclusive member unchecked directly stays selected, and the next check notifies it again",
         false,
         {2, 1},
         {},
         {{S::SetUnchecked, 0}, {S::Click, 1}},
         {false, true},
         1,
         {0, 0, 1},
         {}},
        {"a hold menu's entry checked quietly becomes the face; the old face is notified, it is not",
         false,
         {2, 1, 1},
         {{0, 1, 2}},
         {{S::SetCheckedQuietly, 2}},
         {false, false, true},
         2,
         {0},
         {2}},
        {"an entry chosen in a menu without group unchecks the old face with notification",
         false,
         {0, 0},
         {{0, 1}},
         {{S::Click, 0}, {S::SetChecked, 1}},
         {false, true},
         -1,
         {0, 0, 1},
         {1}},
        {"two menus over one group: the first keeps its face unchecked, the second's old face is not "
         "notified",
         false,
         {2, 1, 1, 1},
         {{0, 1}, {2, 3}},
         {{S::Click, 3}},
         {false, false, false, true},
         3,
         {0, 3},
         {0, 3}},
        {"back in the first menu: the second's face goes, the first's face is checked again",
         false,
         {2, 1, 1, 1},
         {{0, 1}, {2, 3}},
         {{S::Click, 3}, {S::Click, 0}},
         {true, false, false, false},
         0,
         {0, 3, 3, 0},
         {0, 3}},
    };
    for (const GroupCase& c : cases) {
        calls.clear();
        // Without this, a row starting with mode 1 would join the group of the row before instead
        // of opening its own.
        currentActionGroup = nullptr;
        // Declared before the buttons and menus, so it is destroyed after them: buttons point to
        // their group, and menus hold plain pointers to buttons.
        uiActionGroup freeGroup(false);
        if (c.inFreeGroup)
            currentActionGroup = &freeGroup;
        std::vector<std::unique_ptr<uiImageButton>> buttons;
        for (size_t i = 0; i < c.modes.size(); ++i) {
            buttons.push_back(
                std::make_unique<uiImageButton>(Shared<tav::Texture2D>(), "B" + std::to_string(i), c.modes[i], 36, 36));
            buttons.back()->callback = notes[i];
        }
        std::vector<std::unique_ptr<uiHoldMenu>> menus;
        for (const std::vector<int>& entries : c.menus) {
            std::vector<uiButton*> items;
            for (int i : entries)
                items.push_back(buttons[size_t(i)].get());
            menus.push_back(std::make_unique<uiHoldMenu>(items, 0, false));
        }
        // The callbacks are already set when the menus are built, so an entry notified while its
        // menu is set up would show here.
        EXPECT_TRUE(calls.empty()) << c.what << ": construction runs no callback";
        for (const GroupStep& step : c.steps) {
            uiButton& b = *buttons[size_t(step.button)];
            switch (step.kind) {
            case S::Click: b.click(); break;
            case S::SetChecked: b.setChecked(true, true); break;
            case S::SetUnchecked: b.setChecked(false, true); break;
            case S::SetCheckedQuietly: b.setChecked(true, false); break;
            }
        }
        std::vector<bool> checked;
        for (const auto& b : buttons)
            checked.push_back(b->checked);
        EXPECT_EQ(checked, c.checked) << c.what;
        EXPECT_EQ(calls, c.log) << c.what;
        // Turns the selected pointer into a button index; -1 remains when the group selects
        // nothing.
        if (const uiActionGroup* group = buttons[0]->group) {
            int selected = -1;
            for (size_t i = 0; i < buttons.size(); ++i)
                if (group->selected == buttons[i].get())
                    selected = int(i);
            EXPECT_EQ(selected, c.selected) << c.what;
        }
        for (size_t m = 0; m < menus.size(); ++m)
            EXPECT_EQ(menus[m]->current, buttons[size_t(c.faces[m])].get()) << c.what << ", menu " << m;
    }
}

TEST_F(ButtonsTest, ButtonsOutsideGroupsAndDisabledOnes)
{
    uiButton plain("SaveAs", 0, 36, 36);
    plain.callback = noteCall<7>;
    EXPECT_EQ(plain.name, "Save As");
    EXPECT_FALSE(plain.checkable);
    // On a button that is not checkable setChecked changes nothing and runs nothing, even with
    // notification asked for. A click still runs the callback, as the 7 below shows.
    plain.setChecked(true, true);
    EXPECT_FALSE(plain.checked);
    EXPECT_TRUE(calls.empty()) << "a button that is not checkable is not even notified";
    plain.click();
    EXPECT_EQ(calls, (std::vector<int>{7}));

    uiImageButton icon(Shared<tav::Texture2D>(), "Turntable", 0, 30, 30);
    EXPECT_TRUE(icon.checkable) << "an icon button toggles without a group";
    icon.click();
    EXPECT_TRUE(icon.isChecked());
    // Disabling alone makes isChecked() false, with no click in between, so isChecked() can differ
    // from what the last click set.
    icon.enabled = false;
    EXPECT_FALSE(icon.isChecked());
}

TEST_F(ButtonsTest, ATextButtonShowsItsNameAndStateAsTheHint)
{
    // The hint is shown as readable words.
    Communicate& bus = Communicate::instance();
    uiTextButton toggle("x", "MirrorSymmetryX", 0, 200, 30);
    toggle.checkable = true;
    // A checkable text button adds its new state to the hint, 1 after the first click and 0 after
    // the second. The expected text goes through the same word splitting as the hint.
    toggle.click();
    EXPECT_EQ(bus.takeMessage(0.0f), tav::camelCaseToWords("Mirror Symmetry X 1"));
    toggle.click();
    EXPECT_EQ(bus.takeMessage(0.0f), tav::camelCaseToWords("Mirror Symmetry X 0"));

    // With an empty name the hint falls back on the label, and no digit follows because the button
    // is not checkable.
    uiTextButton unnamed("Lock", "", 0, 0, 30);
    unnamed.click();
    EXPECT_EQ(bus.takeMessage(0.0f), tav::camelCaseToWords("Lock"));
    // Gets the "Lock" hint out of the way, so that the empty message below shows that a button
    // with neither label nor name posts nothing.
    bus.takeMessage(10.0f);
    uiTextButton silent("", "", 0, 0, 30);
    silent.click();
    EXPECT_EQ(bus.takeMessage(0.0f), "");
}

} // namespace
