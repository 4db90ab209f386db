#pragma once

// tav::FileInput: the input of the scene reader and of every record reader, a file opened
// read-only with a data stream on it. Record readers take raw little-endian bytes from it (see
// SceneStream.h for the typed reads).
//
// The file is outside input, so every read is bounded: by the end of the data and by the current
// limit, which a caller narrows to the record it is reading (RecordWindow). A read or skip that
// does not fit takes nothing, sets the sticky failure flag and leaves the stream at the limit, so
// loops that run "until the end" stop there. Later reads fail as well until the flag is cleared;
// a failed read leaves its destination untouched.

#include "RegularFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QString>

#include <cstdint>

namespace tav {

class FileInput {
public:
    // Opens the file read-only when it is a regular file (openRegularFile); isOpen() tells whether
    // that worked and openRefusal() why not (an unopened input is empty).
    explicit FileInput(const QString& path);
    // Reads a copy of `bytes` (a payload kept from a file) under the same rules.
    explicit FileInput(const QByteArray& bytes);
    FileInput(const FileInput&) = delete;
    FileInput& operator=(const FileInput&) = delete;
    // The data stream goes first, then the file.
    ~FileInput();

    bool isOpen() const;
    FileRefusal openRefusal() const { return refusal; }

    // Copies the next length bytes to destination. False when they do not fit before the limit.
    bool readRaw(void* destination, int64_t length);
    // False when the bytes do not fit before the limit; the stream is then at the limit.
    bool skip(int64_t length);
    // At the limit (the end of the data or of the current record).
    bool atEnd() const;
    int64_t position() const;
    // Bytes that may still be read before the limit.
    int64_t bytesLeft() const;
    // Moves to an absolute position inside the current limit; false (and nothing moves) outside it.
    bool seek(int64_t position);

    bool failed() const { return readFailed; }
    void clearFailure() { readFailed = false; }
    // For readers that find their data inconsistent: fails as a read past the limit does. Answers
    // false.
    bool markFailed();

    // The position reads may not pass: the end of the data unless a caller narrowed it.
    int64_t limit() const { return end; }
    // Narrows the limit to the next length bytes, never beyond the current limit (a negative
    // length gives an empty range). Answers the previous limit for restoreLimit.
    int64_t narrowLimit(int64_t length);
    void restoreLimit(int64_t previousLimit);

    QDataStream& stream() { return data; }

private:
    void attach(QIODevice& source);

    // Declared in this order so that the stream is destroyed before its device.
    QFile file;
    QByteArray memory;
    QBuffer buffer;
    QIODevice* device = &file;
    QDataStream data;
    int64_t end = 0;
    bool readFailed = false;
    FileRefusal refusal = FileRefusal::None;
};

// Bounds the reads of one record to its declared length for as long as it lives. On leaving, the
// stream is placed at the record's end and the enclosing limit is restored, so a reader that took
// less than the record held leaves the framing intact.
class RecordWindow {
public:
    RecordWindow(FileInput& in, int64_t length);
    RecordWindow(const RecordWindow&) = delete;
    RecordWindow& operator=(const RecordWindow&) = delete;
    ~RecordWindow();

    // Whether the declared length fitted inside the enclosing limit (false: the record was cut
    // short or its length field is wrong).
    bool fits() const { return declaredFits; }

private:
    FileInput& in;
    int64_t previousLimit;
    bool declaredFits;
};

} // namespace tav
