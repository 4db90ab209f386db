/*
 * Converts typed values to and from the bytes of a scene file. Reads fetch bytes through
 * FileInput's readRaw and assign a value only on success, while lengths and counts are held
 * against bytesLeft before use. Writes only hand bytes to the ostream, so callers must check its
 * state themselves. The matrix order of tool records depends on the global sceneFileVersion, which
 * must be set before they are read.
 */
#include "Scene/File/Records/SceneStream.h"

#include "Scene/File/Records/LittleEndian.h"
#include "Scene/File/Records/SceneFileVersion.h"

namespace tav {

namespace {

constexpr int32_t COLUMN_MATRICES_UP_TO = 20161025;

template <class Value>
FileInput& readLittleEndian(FileInput& in, Value& value)
{
    // Going through a byte array keeps the format independent of the machine's byte order and
    // alignment.
    uint8_t bytes[sizeof(Value)];
    if (in.readRaw(bytes, sizeof(Value)))
        value = loadLittleEndian<Value>(bytes);
    return in;
}

template <class Value>
void writeLittleEndian(std::ostream& out, Value value)
{
    uint8_t bytes[sizeof(Value)];
    storeLittleEndian(value, bytes);
    out.write(reinterpret_cast<const char*>(bytes), sizeof(Value));
}

} // namespace

FileInput& operator>>(FileInput& in, bool& value)
{
    uint8_t byte = 0;
    if (in.readRaw(&byte, 1))
        value = byte != 0;
    return in;
}

FileInput& operator>>(FileInput& in, uint8_t& value) { return readLittleEndian(in, value); }
FileInput& operator>>(FileInput& in, int16_t& value) { return readLittleEndian(in, value); }
FileInput& operator>>(FileInput& in, uint16_t& value) { return readLittleEndian(in, value); }
FileInput& operator>>(FileInput& in, int32_t& value) { return readLittleEndian(in, value); }
FileInput& operator>>(FileInput& in, uint32_t& value) { return readLittleEndian(in, value); }
FileInput& operator>>(FileInput& in, float& value) { return readLittleEndian(in, value); }
FileInput& operator>>(FileInput& in, double& value) { return readLittleEndian(in, value); }

FileInput& operator>>(FileInput& in, vec3& value)
{
    // Read into a local first, so that a failure at z does not leave value with a new x and y.
    vec3 read;
    in >> read.x >> read.y >> read.z;
    if (!in.failed())
        value = read;
    return in;
}

FileInput& operator>>(FileInput& in, mat34& value)
{
    mat34 read;
    for (double& element : read.m)
        in >> element;
    if (!in.failed())
        value = read;
    return in;
}

FileInput& operator>>(FileInput& in, std::string& value)
{
    int32_t length = -1;
    in >> length;
    if (in.failed())
        return in;
    // With 10 bytes left after the count, a length of 10 passes, while 11 or -1 fails the input.
    if (length < 0 || length > in.bytesLeft()) {
        in.markFailed();
        return in;
    }
    std::string read(size_t(length), '\0');
    if (in.readRaw(read.data(), length))
        value = std::move(read);
    return in;
}

int32_t readCount(FileInput& in, int64_t entryBytes)
{
    int32_t count = -1;
    in >> count;
    if (in.failed())
        return 0;
    // The product is formed in 64 bits, so a huge count cannot wrap to a small size. With 100
    // bytes left and 4 per entry, 25 passes and 26 fails.
    if (count < 0 || int64_t(count) * entryBytes > in.bytesLeft()) {
        in.markFailed();
        return 0;
    }
    return count;
}

mat34 floatTransformToDouble(const float f[16], FloatMatrixOrder order)
{
    const bool rows = order == FloatMatrixOrder::Rows;
    mat34 m;
    // k picks the group of three in the result and i the element in it. The first translation
    // value, m[9] (k 3, i 0), comes from f[3] for Rows and from f[12] for Columns.
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i)
            m[3 * k + i] = double(rows ? f[4 * i + k] : f[4 * k + i]);
    return m;
}

FloatMatrixOrder toolRecordMatrixOrder()
{
    // A file without header has version 0 and so takes the column order.
    return sceneFileVersion > COLUMN_MATRICES_UP_TO ? FloatMatrixOrder::Rows : FloatMatrixOrder::Columns;
}

bool readFloatTransform(FileInput& in, mat34& value, FloatMatrixOrder order)
{
    float f[16];
    // All 64 bytes are consumed, even the four values dropped later, so that the next field is
    // read from the right place.
    for (float& element : f)
        in >> element;
    if (in.failed())
        return false;
    value = floatTransformToDouble(f, order);
    return true;
}

// No byte order is applied here, so values of several bytes must already be in file order.
void writeRaw(std::ostream& out, const void* bytes, size_t length)
{
    out.write(static_cast<const char*>(bytes), std::streamsize(length));
}

void writeBool(std::ostream& out, bool value) { writeUInt8(out, value ? 1 : 0); }
void writeUInt8(std::ostream& out, uint8_t value) { writeLittleEndian(out, value); }
void writeInt16(std::ostream& out, int16_t value) { writeLittleEndian(out, value); }
void writeUInt16(std::ostream& out, uint16_t value) { writeLittleEndian(out, value); }
void writeInt32(std::ostream& out, int32_t value) { writeLittleEndian(out, value); }
void writeUInt32(std::ostream& out, uint32_t value) { writeLittleEndian(out, value); }
void writeFloat(std::ostream& out, float value) { writeLittleEndian(out, value); }
void writeDouble(std::ostream& out, double value) { writeLittleEndian(out, value); }

void writeVec3(std::ostream& out, const vec3& value)
{
    writeFloat(out, value.x);
    writeFloat(out, value.y);
    writeFloat(out, value.z);
}

void writeVec4(std::ostream& out, const vec4& value)
{
    writeFloat(out, value.x);
    writeFloat(out, value.y);
    writeFloat(out, value.z);
    writeFloat(out, value.w);
}

// Takes 24 bytes where writeVec3 takes 12, so the reader must know which of the two was written.
void writeDvec3(std::ostream& out, const dvec3& value)
{
    writeDouble(out, value.x);
    writeDouble(out, value.y);
    writeDouble(out, value.z);
}

void writeMat34(std::ostream& out, const mat34& value)
{
    for (double element : value.m)
        writeDouble(out, element);
}

void writeText(std::ostream& out, const std::string& value)
{
    // The count is in bytes, not characters, and is narrowed to 32 bits, so a text must stay below
    // 2 GiB.
    writeInt32(out, int32_t(value.size()));
    writeRaw(out, value.data(), value.size());
}

} // namespace tav
