#include "Scene/File/Records/ReplacingFileStream.h"

#include <QString>

namespace tav {

ReplacingFileStream::ReplacingFileStream(const std::string& path)
    : file(QString::fromStdString(path)), buffer(file), out(&buffer)
{
    // Unbuffered: the stream buffers already, and every refused write must show at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        out.setstate(std::ios::badbit);
}

bool ReplacingFileStream::isOpen() const { return file.isOpen(); }

bool ReplacingFileStream::commit()
{
    out.flush();
    if (!out || !isOpen()) {
        if (isOpen())
            file.cancelWriting();
        return false;
    }
    return file.commit();
}

ReplacingFileStream::DeviceBuffer::DeviceBuffer(QSaveFile& file) : file(file)
{
    setp(buffer.data(), buffer.data() + buffer.size());
}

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
    setp(buffer.data(), buffer.data() + buffer.size());
    return writeThrough(buffer.data(), pending);
}

bool ReplacingFileStream::DeviceBuffer::writeThrough(const char* data, std::streamsize count)
{
    if (!failed && count > 0)
        failed = file.write(data, count) != count;
    return !failed;
}

} // namespace tav
