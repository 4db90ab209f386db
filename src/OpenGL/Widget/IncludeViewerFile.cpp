/*
 * Keeps the text of one file in memory for the viewer and reads it again only when its path, size
 * or modification time differs from the last read. A refusal at any step logs a warning and drops
 * the text held so far.
 */
#include "OpenGL/Widget/IncludeViewerFile.h"

#include "Communicate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tav {

namespace {

bool viewableFile(const struct stat& info) { return S_ISREG(info.st_mode) && info.st_size <= INCLUDE_VIEWER_MAX_BYTES; }

} // namespace

bool IncludeViewerFile::Stamp::operator==(const Stamp& other) const
{
    return path == other.path && size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
}

// Returns false so that callers can return its result directly. With `loaded` cleared, the next
// refresh reads again even if the old stamp still matches.
bool IncludeViewerFile::refused(const std::string& path, const char* reason)
{
    Communicate::instance().log(
        QString("Include viewer closed: \"%1\" %2").arg(QString::fromStdString(path), reason), Communicate::Warning);
    contents.clear();
    loaded = false;
    return false;
}

bool IncludeViewerFile::refresh(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return refused(path, "cannot be found");
    if (!viewableFile(info))
        return refused(path, S_ISREG(info.st_mode) ? "is larger than 16 MiB" : "is not a regular file");
    if (loaded && readStamp == Stamp{path, int64_t(info.st_size), info.st_mtim})
        return true;
    return read(path);
}

// Opened without blocking and checked again on the open file, which may have been replaced since
// the path was looked at.
bool IncludeViewerFile::read(const std::string& path)
{
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return refused(path, "cannot be opened");
    struct stat info;
    if (::fstat(file, &info) != 0 || !viewableFile(info)) {
        ::close(file);
        return refused(path, "is not a regular file of at most 16 MiB");
    }
    // The size is only a first guess, since the file may grow during the read. For 100 bytes the
    // first read can fill the buffer, which then grows to 4196; the next read returns 0 and the
    // text is cut back to 100.
    std::string text(size_t(info.st_size), '\0');
    size_t filled = 0;
    for (;;) {
        if (filled == text.size())
            text.resize(std::min(text.size() + 4096, size_t(INCLUDE_VIEWER_MAX_BYTES) + 1));
        // Reached only when the buffer can grow no further, at one byte over the limit; that extra
        // byte is what tells a file that is too large from one exactly at the limit.
        if (filled == text.size())
            break;
        const ssize_t got = ::read(file, text.data() + filled, text.size() - filled);
        if (got <= 0) {
            if (got < 0) {
                ::close(file);
                return refused(path, "cannot be read");
            }
            break;
        }
        filled += size_t(got);
    }
    ::close(file);
    if (filled > size_t(INCLUDE_VIEWER_MAX_BYTES))
        return refused(path, "is larger than 16 MiB");
    text.resize(filled);
    contents = std::move(text);
    // Taken from the status before the read, so a later change of size or time makes the next
    // refresh read again.
    readStamp = Stamp{path, int64_t(info.st_size), info.st_mtim};
    loaded = true;
    return true;
}

} // namespace tav
