// The History tab's page on a headless GUI, clicked where its entries were drawn: a click walks
// the history one command at a time to the entry, or undoes the current entry; the undone entries
// are grey and entries of one name stay apart.

#include "OpenGL/TabPages/HistoryTabPage.h"

#include "OpenGL/TabPages/TabPagesFixture.h"
#include "Scene/History/SceneHistory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tav::test {
namespace {

constexpr ImU32 UNDONE_ENTRY_GREY = 0xFF808080u;

// Notes every undo ("-n") and redo ("+n") of the command numbered n.
class LoggedCommand : public Command {
public:
    LoggedCommand(std::string label, int number, std::vector<std::string>& log)
        : label(std::move(label)), number(number), log(log)
    {
    }
    void undo() override
    {
        log.push_back("-" + std::to_string(number));
        Command::undo();
    }
    void redo() override
    {
        log.push_back("+" + std::to_string(number));
        Command::redo();
    }
    std::string name() const override { return label; }

private:
    std::string label;
    int number;
    std::vector<std::string>& log;
};

class HistoryTabPageTest : public TabPagesTest {
protected:
    void SetUp() override
    {
        TabPagesTest::SetUp();
        showOnly(UI::instance().HistoryTab);
        History::instance().clearCommands();
    }
    void TearDown() override
    {
        History::instance().clearCommands();
        TabPagesTest::TearDown();
    }

    // Commands named "Step" (or by `names`), the history standing at `current`.
    void pushCommands(int count, int32_t current, const std::vector<std::string>& names = {})
    {
        History& history = History::instance();
        for (int i = 0; i < count; ++i)
            history.pushCommand(std::make_unique<LoggedCommand>(names.empty() ? "Step" : names[size_t(i)], i, log));
        history.moveTo(current);
        log.clear();
    }

    std::vector<std::string> log;
};

TEST_F(HistoryTabPageTest, AClickWalksTheHistoryToTheEntryOneCommandAtATimeAndOnTheCurrentEntryUndoesIt)
{
    struct Case {
        int32_t current;
        int clicked;
        int32_t after;
        std::vector<std::string> steps;
    };
    const std::vector<Case> cases = {
        {3, 3, 2, {"-3"}},  {3, 0, 0, {"-3", "-2", "-1"}}, {3, 5, 5, {"+4", "+5"}}, {-1, 0, 0, {"+0"}},
        {0, 0, -1, {"-0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("current " + std::to_string(c.current) + ", click " + std::to_string(c.clicked));
        History::instance().clearCommands();
        pushCommands(6, c.current);
        clickControl("Step##" + std::to_string(c.clicked));
        EXPECT_EQ(History::instance().index, c.after);
        EXPECT_EQ(log, c.steps);
        EXPECT_EQ(historyClickTarget(c.clicked, c.current), c.after);
    }
}

TEST_F(HistoryTabPageTest, EntriesAfterTheCurrentOneAreGreyAndAnEmptyHistoryDrawsNothing)
{
    EXPECT_EQ(pageText(), "");
    pushCommands(3, 2);
    pageFrame();
    EXPECT_FALSE(drewColour(UNDONE_ENTRY_GREY)) << "nothing undone";
    History::instance().moveTo(1);
    pageFrame();
    EXPECT_TRUE(drewColour(UNDONE_ENTRY_GREY));
    EXPECT_EQ(pageText(), "[ Step ]\n[ Step ]\n[ Step ]") << "one button per step";
}

TEST_F(HistoryTabPageTest, TwoCommandsOfTheSameNameAreTwoButtons)
{
    pushCommands(3, 2, {"Move", "Move", "Paint"});
    clickControl("Move##0");
    EXPECT_EQ(History::instance().index, 0);
    clickControl("Move##1");
    EXPECT_EQ(History::instance().index, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"-2", "-1", "+1"}));
}

} // namespace
} // namespace tav::test
