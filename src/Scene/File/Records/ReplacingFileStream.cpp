/*
 * Writes a file by way of a locked temporary in the target's folder. The constructor clears
 * leftovers, creates the temporary and hands its descriptor to the QFile; bytes then pass from the
 * ostream through DeviceBuffer into that file. The temporary's name doubles as state: while it is
 * non-empty there is a file to unlink, so a finished commit leaves the destructor nothing to
 * remove. A refused write sticks in the buffer and shows in the stream's state, which commit tests
 * before it renames.
 */
#include "Scene/File/Records/ReplacingFileStream.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tav {

namespace {

const char* const TEMPORARY_MARK = ".vandrelis-saving-";
// The stale check matches on this length too, so leftovers made with another length would no
// longer be recognised.
constexpr int RANDOM_LETTERS = 6;
constexpr int CREATE_ATTEMPTS = 100;

QString temporaryPrefix(const QFileInfo& target) { return target.fileName() + TEMPORARY_MARK; }

// A temporary whose save was killed is no longer locked; one that another save is writing is.
void removeStaleTemporaries(const QFileInfo& target)
{
    const QDir folder = target.dir();
    const QString prefix = temporaryPrefix(target);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix) || name.size() != prefix.size() + RANDOM_LETTERS)
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        // O_NONBLOCK keeps a pipe of a matching name from hanging the open, and O_NOFOLLOW refuses
        // a symbolic link.
        const int descriptor = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        if (descriptor < 0)
            continue;
        struct stat info;
        // The lock attempt does not wait, and the unlink comes before close gives the lock up.
        if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(descriptor);
    }
}

QString randomLetters()
{
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString letters;
    // The 1 taken off sizeof leaves out the terminating zero, so bounded answers an index of a
    // real letter.
    for (int i = 0; i < RANDOM_LETTERS; ++i)
        letters += QChar(LETTERS[QRandomGenerator::global()->bounded(int(sizeof(LETTERS) - 1))]);
    return letters;
}

// A new file of a free temporary name, opened for writing and locked; -1 when none can be made.
// It takes the target's permissions when there is a target, else those a new file gets.
int createTemporary(const QFileInfo& target, std::string& name)
{
    struct stat existing;
    const bool replacing = ::stat(QFile::encodeName(target.filePath()).constData(), &existing) == 0;
    for (int attempt = 0; attempt < CREATE_ATTEMPTS; ++attempt) {
        const QString candidate = target.dir().filePath(temporaryPrefix(target) + randomLetters());
        const QByteArray path = QFile::encodeName(candidate);
        // O_EXCL makes a name already in use fail with EEXIST, which leads to another random name.
        // A replacement starts as 0600, so its contents are not open to others before the target's
        // mode is set.
        const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
        if (descriptor < 0 && errno == EEXIST)
            continue;
        if (descriptor < 0)
            return -1;
        // The mode is set by fchmod because the one given to open is reduced by the umask.
        if (::flock(descriptor, LOCK_EX) != 0 || (replacing && ::fchmod(descriptor, existing.st_mode & 07777) != 0)) {
            ::close(descriptor);
            ::unlink(path.constData());
            return -1;
        }
        name = path.toStdString();
        return descriptor;
    }
    return -1;
}

// A link is followed: the file it names is replaced, and the link stays.
QFileInfo replacedFile(const std::string& path)
{
    const QFileInfo given(QString::fromStdString(path));
    return given.isSymLink() && given.exists() ? QFileInfo(given.canonicalFilePath()) : given;
}

} // namespace

ReplacingFileStream::ReplacingFileStream(const std::string& path)
    : target(QFile::encodeName(replacedFile(path).filePath()).toStdString()), buffer(file), out(&buffer)
{
    const QFileInfo info = replacedFile(path);
    removeStaleTemporaries(info);
    const int descriptor = createTemporary(info, temporary);
    // Unbuffered: the stream buffers already, and every refused write must show at once.
    if (descriptor < 0 || !file.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered,
                                     QFileDevice::AutoCloseHandle)) {
        if (descriptor >= 0) {
            ::close(descriptor);
            discardTemporary();
        }
        // An empty name and badbit together mark the failed state: isOpen answers false and commit
        // refuses.
        temporary.clear();
        out.setstate(std::ios::badbit);
    }
}

ReplacingFileStream::~ReplacingFileStream() { discardTemporary(); }

bool ReplacingFileStream::isOpen() const { return file.isOpen(); }

bool ReplacingFileStream::commit()
{
    out.flush();
    // The order matters: buffered bytes reach the file, fsync puts them on the disk, and only then
    // does the rename give them the target's name.
    if (!out || !isOpen() || !file.flush() || ::fsync(file.handle()) != 0
        || ::rename(temporary.c_str(), target.c_str()) != 0) {
        discardTemporary();
        return false;
    }
    // After the rename this name no longer belongs to the stream, so the destructor must not
    // unlink it.
    temporary.clear();
    file.close();
    return true;
}

void ReplacingFileStream::discardTemporary()
{
    file.close();
    if (!temporary.empty())
        ::unlink(temporary.c_str());
    temporary.clear();
}

ReplacingFileStream::DeviceBuffer::DeviceBuffer(QFile& file) : file(file)
{
    setp(buffer.data(), buffer.data() + buffer.size());
}

// Runs when the buffer has no room for c: empties it, then stores c as its first byte. An eof
// argument only flushes.
ReplacingFileStream::DeviceBuffer::int_type ReplacingFileStream::DeviceBuffer::overflow(int_type c)
{
    if (!flushBuffer())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

// Pending bytes are flushed before a large block is written directly, which keeps the output in
// order.
std::streamsize ReplacingFileStream::DeviceBuffer::xsputn(const char* data, std::streamsize count)
{
    // Large blocks (mesh arrays) bypass the buffer.
    if (count >= std::streamsize(buffer.size()))
        return flushBuffer() && writeThrough(data, count) ? count : 0;
    return std::streambuf::xsputn(data, count);
}

int ReplacingFileStream::DeviceBuffer::sync() { return flushBuffer() ? 0 : -1; }

bool ReplacingFileStream::DeviceBuffer::flushBuffer()
{
    const std::streamsize pending = pptr() - pbase();
    // Only the pointers are reset, so the pending bytes can still be written from the array below.
    // After a refused write they are dropped.
    setp(buffer.data(), buffer.data() + buffer.size());
    return writeThrough(buffer.data(), pending);
}

bool ReplacingFileStream::DeviceBuffer::writeThrough(const char* data, std::streamsize count)
{
    // A short write counts as a failure. With nothing to write the answer still reports an earlier
    // one, so flushing an empty buffer cannot hide it.
    if (!failed && count > 0)
        failed = file.write(data, count) != count;
    return !failed;
}

} // namespace tav
