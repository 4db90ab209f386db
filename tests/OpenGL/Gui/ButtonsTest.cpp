// The toolbar buttons' checked state: exclusive and free groups, the callbacks a click and a group
// change run, and the hint of a text button.

#include "Communicate.h"
#include "OpenGL/Gui/Gui.h"
#include "TextHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The buttons whose callbacks ran, in order.
std::vector<int> calls;
// The number is a template argument, so noteCall<1> is itself a function without parameters, fit
// for a button's callback, and still tells which button ran it.
template <int N>
void noteCall()
{
    calls.push_back(N);
}

class ButtonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        calls.clear();
        // Buttons join this global group as they are built, and one test points it at a local
        // group that ends with the test.
        currentActionGroup = nullptr;
    }
};

TEST_F(ButtonsTest, AnExclusiveGroupKeepsOneCheckedAndNotifiesTheOneItUnchecks)
{
    // Construction order matters: the 2 starts a new group, and each 1 after it joins the current
    // one.
    uiButton first("Insert", 2, 36, 36), second("PlaceEnds", 1, 36, 36), third("PlaceCenter", 1, 36, 36);
    first.callback = noteCall<1>;
    second.callback = noteCall<2>;
    third.callback = noteCall<3>;
    EXPECT_TRUE(first.checked) << "the first of a new group starts checked";
    EXPECT_EQ(first.group, third.group);
    EXPECT_EQ(first.group->selected, &first);
    EXPECT_TRUE(calls.empty());

    third.click();
    EXPECT_FALSE(first.checked);
    EXPECT_TRUE(third.checked);
    // The unchecked button is notified before the clicked one.
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    third.click();
    EXPECT_TRUE(third.checked) << "a radio button stays checked";
    // Nothing was unchecked this time, so only 3 is added.
    EXPECT_EQ(calls, (std::vector<int>{1, 3, 3}));
}

TEST_F(ButtonsTest, AFreeGroupLetsTheCheckedMemberGo)
{
    // Declared before its buttons, so it outlives them.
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
    // Free or not, the group holds at most one checked button: checking a unchecks b.
    a.click();
    EXPECT_FALSE(b.checked);
}

TEST_F(ButtonsTest, ButtonsOutsideGroupsAndDisabledOnes)
{
    uiButton plain("SaveAs", 0, 36, 36);
    plain.callback = noteCall<7>;
    EXPECT_EQ(plain.name, "Save As");
    EXPECT_FALSE(plain.checkable);
    plain.setChecked(true, true);
    EXPECT_FALSE(plain.checked);
    EXPECT_TRUE(calls.empty()) << "a button that is not checkable is not even notified";
    plain.click();
    EXPECT_EQ(calls, (std::vector<int>{7}));

    uiImageButton icon(Shared<tav::Texture2D>(), "Turntable", 0, 30, 30);
    EXPECT_TRUE(icon.checkable) << "an icon button toggles without a group";
    icon.click();
    EXPECT_TRUE(icon.isChecked());
    icon.enabled = false;
    // No click comes between, so the answer depends on enabled too.
    EXPECT_FALSE(icon.isChecked());
}

TEST_F(ButtonsTest, ATextButtonShowsItsNameAndStateAsTheHint)
{
    // The hint is shown as readable words.
    Communicate& bus = Communicate::instance();
    uiTextButton toggle("x", "MirrorSymmetryX", 0, 200, 30);
    toggle.checkable = true;
    toggle.click();
    // A checkable button's hint ends in its new state, 1 or 0.
    EXPECT_EQ(bus.takeMessage(0.0f), tav::camelCaseToWords("Mirror Symmetry X 1"));
    toggle.click();
    EXPECT_EQ(bus.takeMessage(0.0f), tav::camelCaseToWords("Mirror Symmetry X 0"));

    uiTextButton unnamed("Lock", "", 0, 0, 30);
    unnamed.click();
    // With an empty name the text is the hint, and no state follows as the button is not
    // checkable.
    EXPECT_EQ(bus.takeMessage(0.0f), tav::camelCaseToWords("Lock"));
    // Drops "Lock" first, or it could pass for a hint of the silent button.
    bus.takeMessage(10.0f);
    uiTextButton silent("", "", 0, 0, 30);
    silent.click();
    EXPECT_EQ(bus.takeMessage(0.0f), "");
}

} // namespace
