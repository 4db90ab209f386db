#pragma once

// Opening and reading files whose names come from outside input: the scene file the user chose, and
// the shader XML, include and image files a scene file names by path (`../` reaches anywhere). Such
// a name may denote a folder, a device or a named pipe: only regular files are read, opened without
// blocking, and a size bound applies to the bytes actually read, never to what the file system says
// the size is (a device reports 0). Resource paths (":/...") are the program's own and open as
// they are.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <functional>

namespace tav {

enum class FileRefusal {
    None,
    Missing,
    Folder,
    NotRegular, // a device, a pipe, a socket
    Unreadable, // no permission, or a read failed
    TooLarge,
};

// Opens `path` read-only on `file` (which must be closed) when it names a regular file.
FileRefusal openRegularFile(QFile& file, const QString& path);

// Told after each piece read: the bytes read so far and the size the file had when opened (a file
// growing meanwhile may pass it).
using ReadProgress = std::function<void(int64_t read, int64_t size)>;

// The whole regular file into `bytes`; TooLarge, with `bytes` empty, once more than maxBytes were
// read.
FileRefusal readRegularFile(const QString& path, int64_t maxBytes, QByteArray& bytes,
                            const ReadProgress& progress = {});

// The reason as the end of a sentence naming the file: "cannot be found", "is a folder", ...
QString refusalText(FileRefusal refusal, int64_t maxBytes = 0);

} // namespace tav
