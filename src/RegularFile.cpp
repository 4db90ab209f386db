/*
 * Opens a path, refuses what is not a regular file, and reads the rest in pieces under a byte
 * limit. Resource paths go straight to QFile; others are opened as a POSIX descriptor whose mode
 * is checked before QFile takes it over. readRegularFile builds on that and leaves bytes in the
 * result only on full success.
 */
#include "RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tav {

namespace {

FileRefusal refusalOfOpenError(int error)
{
    // ENOTDIR means that a folder part of the path is itself no folder, so the file named cannot
    // exist.
    return error == ENOENT || error == ENOTDIR ? FileRefusal::Missing : FileRefusal::Unreadable;
}

FileRefusal refusalOfMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return FileRefusal::Folder;
    return S_ISREG(mode) ? FileRefusal::None : FileRefusal::NotRegular;
}

} // namespace

FileRefusal openRegularFile(QFile& file, const QString& path)
{
    if (path.startsWith(':')) {
        file.setFileName(path);
        return file.open(QIODevice::ReadOnly) ? FileRefusal::None : FileRefusal::Missing;
    }
    // Without O_NONBLOCK the open itself would wait for a pipe's writer; the mode is checked on the
    // opened file, which may have replaced the one a look at the path would have seen.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return refusalOfOpenError(errno);
    struct stat info;
    FileRefusal refusal = ::fstat(descriptor, &info) == 0 ? refusalOfMode(info.st_mode) : FileRefusal::Unreadable;
    // Non-blocking mode was wanted for the open alone; it is taken off again before QFile reads.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (refusal == FileRefusal::None && (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0))
        refusal = FileRefusal::Unreadable;
    if (refusal == FileRefusal::None && !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        refusal = FileRefusal::Unreadable;
    // Only a successful QFile open hands over the descriptor, so each refusal has to close it
    // here.
    if (refusal != FileRefusal::None)
        ::close(descriptor);
    return refusal;
}

FileRefusal readRegularFile(const QString& path, int64_t maxBytes, QByteArray& bytes, const ReadProgress& progress)
{
    bytes.clear();
    QFile file;
    const FileRefusal refusal = openRegularFile(file, path);
    if (refusal != FileRefusal::None)
        return refusal;
    constexpr qint64 PIECE = 1 << 16;
    const int64_t size = file.size();
    for (;;) {
        const QByteArray piece = file.read(PIECE);
        // An empty piece means either the end or a failed read; the file's error state tells them
        // apart.
        if (piece.isEmpty()) {
            if (file.error() == QFileDevice::NoError)
                return FileRefusal::None;
            bytes.clear();
            return FileRefusal::Unreadable;
        }
        // Tested before appending, so `bytes` never exceeds the limit. With maxBytes 100000 a
        // first piece of 65536 fits, and a second full one would make 131072 and is refused; a
        // file of exactly maxBytes passes.
        if (int64_t(bytes.size()) + piece.size() > maxBytes) {
            bytes.clear();
            return FileRefusal::TooLarge;
        }
        bytes += piece;
        if (progress)
            progress(bytes.size(), size);
    }
}

QString refusalText(FileRefusal refusal, int64_t maxBytes)
{
    switch (refusal) {
    case FileRefusal::None: break;
    case FileRefusal::Missing: return "cannot be found";
    case FileRefusal::Folder: return "is a folder";
    case FileRefusal::NotRegular: return "is not a regular file";
    case FileRefusal::Unreadable: return "cannot be read";
    // The shift divides by 1048576 and rounds down: 5000000 bytes read as 4 MiB.
    case FileRefusal::TooLarge: return QString("is larger than %1 MiB").arg(maxBytes >> 20);
    }
    return QString();
}

} // namespace tav
