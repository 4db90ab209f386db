/*
 * Keeps a copy of one file's text in step with the disk. refresh stats the path, turns down what
 * is missing, not regular or too large, and calls read only when path, size or modification time
 * differ from the last good read. Each failure ends in refused, which logs a warning, empties the
 * text and clears loaded.
 */
#include "OpenGL/Editors/IncludeViewerFile.h"

#include "Communicate.h"
#include "RegularFile.h"

#include <sys/stat.h>

namespace tav {

namespace {

bool viewableFile(const struct stat& info) { return S_ISREG(info.st_mode) && info.st_size <= INCLUDE_VIEWER_MAX_BYTES; }

} // namespace

bool IncludeViewerFile::Stamp::operator==(const Stamp& other) const
{
    return path == other.path && size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
}

bool IncludeViewerFile::refused(const std::string& path, const QString& reason)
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
        return refused(path, refusalText(FileRefusal::Missing));
    if (!viewableFile(info))
        return refused(path, refusalText(S_ISREG(info.st_mode) ? FileRefusal::TooLarge : FileRefusal::NotRegular,
                                         INCLUDE_VIEWER_MAX_BYTES));
    const Stamp stamp{path, int64_t(info.st_size), info.st_mtim};
    // loaded is tested too: after a refusal readStamp still holds the old stamp while contents is
    // empty, so an unchanged file would otherwise pass as current.
    if (loaded && readStamp == stamp)
        return true;
    return read(path, stamp);
}

bool IncludeViewerFile::read(const std::string& path, const Stamp& stamp)
{
    QByteArray bytes;
    const FileRefusal refusal = readRegularFile(QString::fromStdString(path), INCLUDE_VIEWER_MAX_BYTES, bytes);
    if (refusal != FileRefusal::None)
        return refused(path, refusalText(refusal, INCLUDE_VIEWER_MAX_BYTES));
    contents = bytes.toStdString();
    readStamp = stamp;
    loaded = true;
    return true;
}

} // namespace tav
