#pragma once

// Little-endian encoding of fixed-width values in byte buffers, for records that move many
// fields at once. Value may be any integer or floating type; it is stored as the unsigned integer
// of its width.

#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace tav {

namespace littleEndianDetail {

template <size_t Width>
struct UnsignedOfWidth;
template <>
struct UnsignedOfWidth<1> {
    using type = uint8_t;
};
template <>
struct UnsignedOfWidth<2> {
    using type = uint16_t;
};
template <>
struct UnsignedOfWidth<4> {
    using type = uint32_t;
};
template <>
struct UnsignedOfWidth<8> {
    using type = uint64_t;
};

} // namespace littleEndianDetail

template <class Value>
Value loadLittleEndian(const uint8_t* bytes)
{
    static_assert(std::is_arithmetic_v<Value>, "plain values only");
    using Raw = typename littleEndianDetail::UnsignedOfWidth<sizeof(Value)>::type;
    const Raw raw = qFromLittleEndian<Raw>(bytes);
    Value value;
    std::memcpy(&value, &raw, sizeof(Value));
    return value;
}

template <class Value>
void storeLittleEndian(Value value, uint8_t* bytes)
{
    static_assert(std::is_arithmetic_v<Value>, "plain values only");
    using Raw = typename littleEndianDetail::UnsignedOfWidth<sizeof(Value)>::type;
    Raw raw;
    std::memcpy(&raw, &value, sizeof(Value));
    qToLittleEndian<Raw>(raw, bytes);
}

} // namespace tav
