/*
 * Builds a byte string by appending. Numbers go through put, which splits them into bytes, while
 * raw and zeros extend the string directly. The writing calls return the writer itself, so a
 * record can be stated as one chain whose order is the order in the file. No padding is added;
 * gaps must be written with zeros.
 */
#pragma once

// Little-endian bytes written field by field, to state expected files and hand-made records
// independently of the writers under test. The only byte builder of the tests.

#include "Math/Matrix3.h"
#include "Math/Vector.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace tav::test {

class ByteWriter {
public:
    ByteWriter& u8(uint8_t v) { return put(v); }
    ByteWriter& u16(uint16_t v) { return put(v); }
    ByteWriter& i16(int16_t v) { return put(v); }
    ByteWriter& i32(int32_t v) { return put(v); }
    ByteWriter& u32(uint32_t v) { return put(v); }
    ByteWriter& f32(float v) { return put(v); }
    ByteWriter& f64(double v) { return put(v); }
    ByteWriter& vec(const vec3& v) { return f32(v.x).f32(v.y).f32(v.z); }
    ByteWriter& matrix(const mat34& m)
    {
        for (double element : m.m)
            f64(element);
        return *this;
    }
    // Sixteen float32, as older files store transforms.
    ByteWriter& floats16(const float (&f)[16])
    {
        for (float element : f)
            f32(element);
        return *this;
    }
    // The prefix counts bytes and no terminator follows: "ab" becomes 2 0 0 0 and the two letters,
    // six bytes.
    ByteWriter& text(const std::string& s) { return i32(int32_t(s.size())).raw(s); }
    ByteWriter& raw(const std::string& s)
    {
        data += s;
        return *this;
    }
    ByteWriter& zeros(size_t n)
    {
        data.append(n, '\0');
        return *this;
    }
    // The value n times.
    template <class T>
    ByteWriter& repeat(T value, int n)
    {
        // The type of the argument sets the width: repeat(0, 3) writes three ints, twelve bytes.
        for (int i = 0; i < n; ++i)
            put(value);
        return *this;
    }

    const std::string& bytes() const { return data; }
    size_t size() const { return data.size(); }

private:
    template <size_t Width>
    using Unsigned = std::conditional_t<
        Width == 1, uint8_t,
        std::conditional_t<Width == 2, uint16_t, std::conditional_t<Width == 4, uint32_t, uint64_t>>>;

    template <class T>
    ByteWriter& put(T value)
    {
        static_assert(std::is_arithmetic_v<T> && sizeof(T) <= 8, "plain values only");
        Unsigned<sizeof(T)> raw;
        std::memcpy(&raw, &value, sizeof(T));
        // Shifting takes the lowest byte first whatever the host's byte order: u16(0x1234) appends
        // 0x34, then 0x12.
        for (size_t i = 0; i < sizeof(T); ++i)
            data.push_back(char(uint8_t(uint64_t(raw) >> (8 * i))));
        return *this;
    }

    std::string data;
};

} // namespace tav::test
