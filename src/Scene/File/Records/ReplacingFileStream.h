#pragma once

// An output stream that replaces a file only once everything was written: the bytes go to a
// temporary file beside the target, named "<target name>.vandrelis-saving-XXXXXX" and locked while
// it is written, and commit flushes it to the disk and renames it over the target when every write
// succeeded. Destroyed without a successful commit, it removes the temporary file and leaves the
// target as it was. A save killed before either leaves its temporary behind, unlocked: the next
// save to the same path removes it.

#include <QFile>

#include <array>
#include <ostream>
#include <streambuf>
#include <string>

namespace tav {

class ReplacingFileStream {
public:
    explicit ReplacingFileStream(const std::string& path);
    ReplacingFileStream(const ReplacingFileStream&) = delete;
    ReplacingFileStream& operator=(const ReplacingFileStream&) = delete;
    ~ReplacingFileStream();

    // False when the temporary file cannot be created (e.g. the folder does not exist).
    bool isOpen() const;
    // Fails (badbit) from the first write the file refuses.
    std::ostream& stream() { return out; }
    // Flushes and renames the temporary file over the target; false, with the target untouched,
    // when a write failed or the rename did.
    bool commit();

private:
    // Buffers writes into the temporary file; a refused write makes every later one fail too.
    class DeviceBuffer : public std::streambuf {
    public:
        explicit DeviceBuffer(QFile& file);

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* data, std::streamsize count) override;
        int sync() override;

    private:
        bool flushBuffer();
        bool writeThrough(const char* data, std::streamsize count);

        QFile& file;
        std::array<char, 1 << 16> buffer;
        bool failed = false;
    };

    void discardTemporary();

    std::string target;
    std::string temporary; // empty once renamed or removed
    QFile file;
    DeviceBuffer buffer;
    std::ostream out;
};

} // namespace tav
