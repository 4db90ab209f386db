#pragma once

// Little-endian bytes written field by field, to state expected files and hand-made records
// independently of the writer under test.

#include <cstdint>
#include <cstring>
#include <string>

namespace tav::test {

class ByteBuilder {
public:
    template <class T>
    ByteBuilder& add(T value)
    {
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        bytes.append(raw, sizeof(T));
        return *this;
    }
    ByteBuilder& i32(int32_t v) { return add(v); }
    ByteBuilder& u32(uint32_t v) { return add(v); }
    ByteBuilder& u16(uint16_t v) { return add(v); }
    ByteBuilder& u8(uint8_t v) { return add(v); }
    ByteBuilder& f32(float v) { return add(v); }
    ByteBuilder& f64(double v) { return add(v); }
    ByteBuilder& raw(const std::string& more)
    {
        bytes += more;
        return *this;
    }
    // Each value n times.
    template <class T>
    ByteBuilder& repeat(T value, int n)
    {
        for (int i = 0; i < n; ++i)
            add(value);
        return *this;
    }

    std::string bytes;
};

} // namespace tav::test
