/*
 * Checks that the data folder's path gains a closing slash if it lacks one, and no second one.
 */
#include "DataFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(DataFolderTest, EndsWithExactlyOneSlash)
{
    EXPECT_EQ(dataFolderFromLocation("/home/u/.local/share/Vandrelis"), "/home/u/.local/share/Vandrelis/");
    EXPECT_EQ(dataFolderFromLocation("/home/u/.local/share/Vandrelis/"), "/home/u/.local/share/Vandrelis/");
}

} // namespace
