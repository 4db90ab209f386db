// The include viewer's file: read once and again only when its size or time changes, refused with
// a warning when it is gone, not a regular file or larger than 16 MiB.

#include "OpenGL/Editors/IncludeViewerFile.h"

#include "Communicate.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace tav {
namespace {

// The temporary stream closes at the end of the statement, so the new size and time are on disk
// before the caller goes on. Opening truncates older content, and binary mode keeps the file size
// equal to the text's length.
void writeIncludeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

timespec modificationTime(const std::string& path)
{
    // The keyword struct is needed because a function named stat hides the type. The braces zero
    // the structure, so a failed call yields time zero instead of garbage.
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mtim;
}

void setModificationTime(const std::string& path, timespec time)
{
    // utimensat takes the access time first and the modification time second; both get the same
    // value.
    const timespec times[2] = {time, time};
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class IncludeViewerFileTest : public ::testing::Test {
protected:
    std::string path(const char* name) const { return folder.filePath(name).toStdString(); }

    // Removes the directory and the files in it when the fixture is destroyed.
    QTemporaryDir folder;
    IncludeViewerFile viewed;
};

TEST_F(IncludeViewerFileTest, TheFileIsReadAgainOnlyWhenItsSizeOrTimeChanges)
{
    const std::string include = path("common.glsl");
    writeIncludeText(include, "float a;");
    ASSERT_TRUE(viewed.refresh(include));
    EXPECT_EQ(viewed.text(), "float a;");

    // Taken before the rewrite and put back after it. Both texts are 8 bytes long, so neither size
    // nor time gives the change away and the old text must remain.
    const timespec firstTime = modificationTime(include);
    writeIncludeText(include, "float b;");
    setModificationTime(include, firstTime);
    ASSERT_TRUE(viewed.refresh(include));
    EXPECT_EQ(viewed.text(), "float a;") << "same size and time: not read again";

    // 9 bytes instead of 8 with the old time restored, so the size alone has to trigger the read.
    writeIncludeText(include, "float bb;");
    setModificationTime(include, firstTime);
    ASSERT_TRUE(viewed.refresh(include));
    EXPECT_EQ(viewed.text(), "float bb;") << "a new size";

    // Again 9 bytes, so here only the time differs. Setting it 10 seconds ahead avoids relying on
    // the file system's clock resolution.
    writeIncludeText(include, "float cc;");
    setModificationTime(include, timespec{firstTime.tv_sec + 10, 0});
    ASSERT_TRUE(viewed.refresh(include));
    EXPECT_EQ(viewed.text(), "float cc;") << "a new time";

    const std::string other = path("other.glsl");
    writeIncludeText(other, "float d;");
    setModificationTime(other, timespec{firstTime.tv_sec + 10, 0});
    ASSERT_TRUE(viewed.refresh(other));
    EXPECT_EQ(viewed.text(), "float d;") << "another path";
}

TEST_F(IncludeViewerFileTest, ADeletedFileClosesTheViewerWithAWarning)
{
    const std::string include = path("common.glsl");
    writeIncludeText(include, "float a;");
    ASSERT_TRUE(viewed.refresh(include));
    ASSERT_EQ(::unlink(include.c_str()), 0);
    // Created after the successful refresh, so it counts only what the failing one reports.
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    EXPECT_FALSE(viewed.refresh(include));
    // A refusal drops the text read earlier; it doesn't leave the last good content in place.
    EXPECT_EQ(viewed.text(), "");
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log[0][1].toInt(), int(Communicate::Warning));
}

TEST_F(IncludeViewerFileTest, OnlyARegularFileOfAtMost16MiBIsRead)
{
    const std::string pipe = path("pipe");
    // A plain blocking open of a pipe without a writer waits for one, so this case also needs
    // refresh to return without hanging.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string large = path("large.glsl");
    const std::string largest = path("largest.glsl");
    writeIncludeText(large, "");
    writeIncludeText(largest, "");
    // Growing an empty file with truncate sets its size without writing the data. The two files
    // lie on either side of the limit: one byte over it and exactly on it.
    ASSERT_EQ(::truncate(large.c_str(), INCLUDE_VIEWER_MAX_BYTES + 1), 0);
    ASSERT_EQ(::truncate(largest.c_str(), INCLUDE_VIEWER_MAX_BYTES), 0);
    struct Case {
        const char* name;
        std::string path;
        bool read;
    };
    const Case cases[] = {
        {"a folder", folder.path().toStdString(), false},
        {"a device", "/dev/null", false},
        {"a pipe", pipe, false},
        {"a file over 16 MiB", large, false},
        {"a file of 16 MiB", largest, true},
    };
    for (const Case& c : cases) {
        // A new spy for each case starts the count at zero, so a warning is charged to the case
        // that caused it.
        QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
        EXPECT_EQ(viewed.refresh(c.path), c.read) << c.name;
        // The bytes added by truncate read as zeros and still count, so the accepted file must
        // give a text of the full 16 MiB.
        EXPECT_EQ(viewed.text().size(), size_t(c.read ? INCLUDE_VIEWER_MAX_BYTES : 0)) << c.name;
        EXPECT_EQ(log.count(), c.read ? 0 : 1) << c.name;
    }
}

} // namespace
} // namespace tav
