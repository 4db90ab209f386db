#include "OpenGL/GLWidget.h"

#include <gtest/gtest.h>

namespace {

TEST(GLWidgetTest, SdfsPerTreeFollowUniformBlockSize)
{
    struct Case {
        GLint blockSize;
        int sdfs;
    };
    for (const Case& c : {Case{65536, 200}, Case{16384, 64}, Case{16640, 65}, Case{51200, 200}, Case{51199, 199}})
        EXPECT_EQ(sdfsPerTreeForUniformBlockSize(c.blockSize), c.sdfs) << c.blockSize;
}

} // namespace
