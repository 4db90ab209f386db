// The palette's Tools and Assets lists without drawing: the grid's height and wrap, and the row
// actions that the lists' Add, Refresh and Clear queue: each sends the pressed list's request to the
// main window once and forgets the list; Add and Clear send nothing while a load blocks the program.

#include "OpenGL/Toolbar/ToolLists.h"

#include "Communicate.h"
#include "OpenGL/Toolbar/ToolsPanel.h"
#include "OpenGL/Gui/GuiState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace tav::test {
namespace {

TEST(ToolListsTest, TheToolGridGrowsByRowsOfFiveUpToFiveRows)
{
    for (const auto& [count, height] : std::map<int32_t, int32_t>{{1, 64}, {5, 64}, {6, 128}, {7, 128}, {11, 192},
                                                                   {25, 320}, {26, 320}, {100, 320}})
        EXPECT_EQ(toolGridHeight(count), height) << count;
}

// In a child 200 wide tiles stand at 0, 64 and 128 and the fourth starts a row; 257 holds four.
TEST(ToolListsTest, ATileWrapsWhenItWouldReachTheContentWidth)
{
    EXPECT_FALSE(toolTileWraps(128, 200));
    EXPECT_TRUE(toolTileWraps(192, 200));
    EXPECT_FALSE(toolTileWraps(192, 257));
    EXPECT_TRUE(toolTileWraps(256, 257));
    EXPECT_TRUE(toolTileWraps(0, 64)) << "a tile exactly as wide as the child wraps";
}

class ToolListsRowActionsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        actionsBlocked = false;
        pressedToolsList = nullptr;
    }

    // Every request of the two lists, by name, as the main window would receive it.
    std::map<std::string, std::unique_ptr<QSignalSpy>> spies()
    {
        std::map<std::string, std::unique_ptr<QSignalSpy>> made;
        Communicate* bus = &Communicate::instance();
        made["AddCustomTools"] = std::make_unique<QSignalSpy>(bus, &Communicate::AddCustomTools);
        made["RefreshCustomTools"] = std::make_unique<QSignalSpy>(bus, &Communicate::RefreshCustomTools);
        made["ClearCustomTools"] = std::make_unique<QSignalSpy>(bus, &Communicate::ClearCustomTools);
        made["AddAssets"] = std::make_unique<QSignalSpy>(bus, &Communicate::AddAssets);
        made["RefreshAssets"] = std::make_unique<QSignalSpy>(bus, &Communicate::RefreshAssets);
        made["ClearAssets"] = std::make_unique<QSignalSpy>(bus, &Communicate::ClearAssets);
        return made;
    }
};

TEST_F(ToolListsRowActionsTest, EachControlSendsItsListsRequestOnceAndForgetsTheList)
{
    ToolsPanel& palette = ToolsPanel::instance();
    uiToolsList stranger("Tools");
    const struct {
        uiToolsList* list;
        void (*action)();
        bool blocked;
        const char* expected; // null: nothing is sent
    } cases[] = {
        {&palette.customTools, uiActionToolsListAdd, false, "AddCustomTools"},
        {&palette.customTools, uiActionToolsListRefresh, false, "RefreshCustomTools"},
        {&palette.customTools, uiActionToolsListClear, false, "ClearCustomTools"},
        {&palette.assets, uiActionToolsListAdd, false, "AddAssets"},
        {&palette.assets, uiActionToolsListRefresh, false, "RefreshAssets"},
        {&palette.assets, uiActionToolsListClear, false, "ClearAssets"},
        {&stranger, uiActionToolsListRefresh, false, nullptr},
        {nullptr, uiActionToolsListAdd, false, nullptr},
        // While a load runs: a second load, or a clear that the history would not record, is refused.
        {&palette.customTools, uiActionToolsListAdd, true, nullptr},
        {&palette.customTools, uiActionToolsListClear, true, nullptr},
        {&palette.assets, uiActionToolsListAdd, true, nullptr},
        {&palette.assets, uiActionToolsListClear, true, nullptr},
        {&palette.customTools, uiActionToolsListRefresh, true, "RefreshCustomTools"},
        {&palette.assets, uiActionToolsListRefresh, true, "RefreshAssets"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.expected ? c.expected : "nothing") + (c.blocked ? " blocked" : ""));
        auto sent = spies();
        pressedToolsList = c.list;
        actionsBlocked = c.blocked;
        c.action();
        actionsBlocked = false;
        EXPECT_EQ(pressedToolsList, nullptr);
        for (const auto& [name, spy] : sent)
            EXPECT_EQ(spy->size(), c.expected && name == c.expected ? 1 : 0) << name;
    }
}

} // namespace
} // namespace tav::test
