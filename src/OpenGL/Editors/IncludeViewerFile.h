#pragma once

// The file the include viewer shows. Its path comes from scene files, so it may name anything: only
// a regular file of at most 16 MiB is read, and read again only when its size or modification time
// has changed, so that the viewer neither blocks on a device or pipe nor reads a large file every
// frame.

#include "OpenGL/Shaders/ShaderIncludeManager.h"

#include <QString>

#include <cstdint>
#include <ctime>
#include <string>

namespace tav {

inline constexpr int64_t INCLUDE_VIEWER_MAX_BYTES = MAX_INCLUDE_FILE_BYTES;

class IncludeViewerFile {
public:
    // Brings the text up to date with the file at `path`. False, with a warning in the log and an
    // empty text, when the file is missing, is not a regular file, is too large or cannot be read:
    // the viewer closes.
    bool refresh(const std::string& path);
    const std::string& text() const { return contents; }

private:
    struct Stamp {
        std::string path;
        int64_t size = -1;
        timespec modified{};
        bool operator==(const Stamp& other) const;
    };

    bool refused(const std::string& path, const QString& reason);
    // Reads the file afresh; `stamp` is what its path showed just before.
    bool read(const std::string& path, const Stamp& stamp);

    std::string contents;
    Stamp readStamp;
    bool loaded = false;
};

} // namespace tav
