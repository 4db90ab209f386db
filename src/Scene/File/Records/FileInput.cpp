/*
 * Presents a file or a byte array as one bounded device that record readers draw from. Reads and
 * skips compare their length with the bytes left before touching the device; one that does not fit
 * goes through markFailed, which makes later ones fail too. RecordWindow narrows and restores that
 * same limit, so nested windows must close in reverse order of opening.
 */
#include "Scene/File/Records/FileInput.h"

#include <algorithm>

namespace tav {

FileInput::FileInput(const QString& path)
{
    refusal = openRegularFile(file, path);
    if (refusal == FileRefusal::None)
        attach(file);
}

FileInput::FileInput(const QByteArray& bytes) : memory(bytes), buffer(&memory)
{
    if (buffer.open(QIODevice::ReadOnly))
        attach(buffer);
}

void FileInput::attach(QIODevice& source)
{
    device = &source;
    data.setDevice(&source);
    end = source.size();
}

FileInput::~FileInput() { data.setDevice(nullptr); }

bool FileInput::isOpen() const { return device->isOpen(); }

bool FileInput::markFailed()
{
    readFailed = true;
    if (device->isOpen())
        device->seek(end);
    return false;
}

bool FileInput::readRaw(void* destination, int64_t length)
{
    if (readFailed || length < 0 || length > bytesLeft())
        return markFailed();
    // QDataStream counts in int: large blocks go in pieces.
    constexpr int64_t PIECE = int64_t(1) << 30;
    char* target = static_cast<char*>(destination);
    // A block of 2.5 GiB is read as pieces of 1, 1 and 0.5 GiB.
    for (int64_t done = 0; done < length; done += PIECE) {
        const int piece = int(std::min(PIECE, length - done));
        if (data.readRawData(target + done, piece) != piece)
            return markFailed();
    }
    return true;
}

bool FileInput::skip(int64_t length)
{
    if (readFailed || length < 0 || length > bytesLeft())
        return markFailed();
    return device->seek(position() + length) || markFailed();
}

bool FileInput::atEnd() const { return bytesLeft() <= 0; }

int64_t FileInput::position() const { return device->isOpen() ? device->pos() : 0; }

int64_t FileInput::bytesLeft() const { return end - position(); }

bool FileInput::seek(int64_t target)
{
    if (!device->isOpen() || target < 0 || target > end)
        return false;
    return device->seek(target);
}

int64_t FileInput::narrowLimit(int64_t length)
{
    const int64_t previous = end;
    // At position 40 with limit 100, a length of 80 is clamped to 60 and the limit stays 100; a
    // length of -5 makes it 40.
    end = position() + std::clamp<int64_t>(length, 0, bytesLeft());
    return previous;
}

void FileInput::restoreLimit(int64_t previousLimit) { end = previousLimit; }

// The limit is narrowed before the fit test, as previousLimit is declared before declaredFits; a
// clamped length then misses the new limit.
RecordWindow::RecordWindow(FileInput& in, int64_t length)
    : in(in), previousLimit(in.narrowLimit(length)), declaredFits(length >= 0 && in.position() + length == in.limit())
{
}

RecordWindow::~RecordWindow()
{
    // The seek comes first, while limit() still means this record's end.
    in.seek(in.limit());
    in.restoreLimit(previousLimit);
}

} // namespace tav
