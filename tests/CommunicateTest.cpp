#include "Communicate.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(CommunicateTest, QuietFlagDropsExactlyOneMessage)
{
    QSignalSpy logLines(&Communicate::instance(), &Communicate::LogInfo);
    Communicate::instance().setQuiet();
    Communicate::instance().log("first", 1);
    Communicate::instance().log("second", 2);
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_EQ(logLines.first().at(0).toString(), "second");
    EXPECT_EQ(logLines.first().at(1).toInt(), 2);
    EXPECT_FALSE(Communicate::instance().takeQuiet());
}

} // namespace
