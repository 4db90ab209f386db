// The recent-files list.

#include "Scene/Base/Settings.h"

#include <gtest/gtest.h>

namespace {

// Each test may overwrite the global recentFiles list, because the fixture saves it first and puts
// it back afterwards. The tests feed addRecentFile repeated, new and similar names and compare the
// whole list.
class RecentFilesTest : public ::testing::Test {
protected:
    void SetUp() override { saved = recentFiles; }
    void TearDown() override { recentFiles = saved; }

    std::deque<std::string> saved;
};

TEST_F(RecentFilesTest, AddingMovesToTheFrontAndKeepsEight)
{
    recentFiles = {"a", "b", "c", "d", "e", "f", "g", "h"};
    addRecentFile("c");
    EXPECT_EQ(recentFiles, (std::deque<std::string>{"c", "a", "b", "d", "e", "f", "g", "h"}));
    // The list already holds eight names, so "h" drops off the end.
    addRecentFile("new");
    EXPECT_EQ(recentFiles, (std::deque<std::string>{"new", "c", "a", "b", "d", "e", "f", "g"}));
    addRecentFile("new");
    EXPECT_EQ(recentFiles.front(), "new");
    EXPECT_EQ(recentFiles.size(), RECENT_FILES_MAX);

    recentFiles.clear();
    addRecentFile("x");
    addRecentFile("xy");
    EXPECT_EQ(recentFiles, (std::deque<std::string>{"xy", "x"})) << "names compare whole";
}

} // namespace
