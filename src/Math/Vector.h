#pragma once

// Plain vector value types with shading-language names: single precision (vec2, vec3, vec4) for
// vertex data, colours and shader inputs, double precision (dvec2, dvec3, dvec4) for scene space, and
// bvec4 for component-wise comparisons. No virtual functions, no allocation; default construction
// gives zero, like GLSL. Conversions between precisions are explicit and round to the target.
// operator[] indexes the components in order (x, y, z, w); an index past the last gives the last.
// The operators are hidden friends, so a scalar argument converts to the vector's precision.

#include <array>
#include <cmath>
#include <cstdint>

template <class S>
struct Vector2 {
    S x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(S x, S y) : x(x), y(y) {}
    constexpr explicit Vector2(S s) : x(s), y(s) {}
    template <class T>
    constexpr explicit Vector2(const Vector2<T>& v) : x(S(v.x)), y(S(v.y))
    {
    }

    S& operator[](int i) { return i == 0 ? x : y; }
    S operator[](int i) const { return i == 0 ? x : y; }

    Vector2& operator+=(const Vector2& b)
    {
        x += b.x;
        y += b.y;
        return *this;
    }
    Vector2& operator-=(const Vector2& b)
    {
        x -= b.x;
        y -= b.y;
        return *this;
    }
    Vector2& operator*=(const Vector2& b)
    {
        x *= b.x;
        y *= b.y;
        return *this;
    }
    Vector2& operator*=(S s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Vector2& operator/=(S s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    // Component by component.
    Vector2& operator/=(const Vector2& b)
    {
        x /= b.x;
        y /= b.y;
        return *this;
    }

    friend Vector2 operator+(Vector2 a, const Vector2& b) { return a += b; }
    friend Vector2 operator-(Vector2 a, const Vector2& b) { return a -= b; }
    friend Vector2 operator-(const Vector2& a) { return Vector2(-a.x, -a.y); }
    friend Vector2 operator*(Vector2 a, const Vector2& b) { return a *= b; }
    friend Vector2 operator*(Vector2 a, S s) { return a *= s; }
    friend Vector2 operator*(S s, Vector2 a) { return a *= s; }
    friend Vector2 operator/(Vector2 a, S s) { return a /= s; }
    friend Vector2 operator/(Vector2 a, const Vector2& b) { return a /= b; }
    friend bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }
    friend S dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    friend S length(const Vector2& v) { return std::sqrt(dot(v, v)); }
};

template <class S>
struct Vector3 {
    S x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(S x, S y, S z) : x(x), y(y), z(z) {}
    constexpr explicit Vector3(S s) : x(s), y(s), z(s) {}
    template <class T>
    constexpr explicit Vector3(const Vector3<T>& v) : x(S(v.x)), y(S(v.y)), z(S(v.z))
    {
    }

    S& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
    S operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }

    Vector3& operator+=(const Vector3& b)
    {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& b)
    {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    Vector3& operator*=(const Vector3& b)
    {
        x *= b.x;
        y *= b.y;
        z *= b.z;
        return *this;
    }
    Vector3& operator*=(S s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3& operator/=(S s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    friend Vector3 operator+(Vector3 a, const Vector3& b) { return a += b; }
    friend Vector3 operator-(Vector3 a, const Vector3& b) { return a -= b; }
    friend Vector3 operator-(const Vector3& a) { return Vector3(-a.x, -a.y, -a.z); }
    friend Vector3 operator*(Vector3 a, const Vector3& b) { return a *= b; }
    friend Vector3 operator*(Vector3 a, S s) { return a *= s; }
    friend Vector3 operator*(S s, Vector3 a) { return a *= s; }
    friend Vector3 operator/(Vector3 a, S s) { return a /= s; }
    friend bool operator==(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    friend bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }
    friend S dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    friend S length(const Vector3& v) { return std::sqrt(dot(v, v)); }
    friend Vector3 cross(const Vector3& a, const Vector3& b)
    {
        return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }
};

template <class S>
struct Vector4 {
    S x = 0, y = 0, z = 0, w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(S x, S y, S z, S w) : x(x), y(y), z(z), w(w) {}
    constexpr explicit Vector4(S s) : x(s), y(s), z(s), w(s) {}
    template <class T>
    constexpr explicit Vector4(const Vector4<T>& v) : x(S(v.x)), y(S(v.y)), z(S(v.z)), w(S(v.w))
    {
    }
    constexpr Vector4(const Vector3<S>& v, S w) : x(v.x), y(v.y), z(v.z), w(w) {}

    S& operator[](int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    S operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }

    constexpr Vector3<S> xyz() const { return Vector3<S>(x, y, z); }

    Vector4& operator+=(const Vector4& b)
    {
        x += b.x;
        y += b.y;
        z += b.z;
        w += b.w;
        return *this;
    }
    Vector4& operator-=(const Vector4& b)
    {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        w -= b.w;
        return *this;
    }
    Vector4& operator*=(const Vector4& b)
    {
        x *= b.x;
        y *= b.y;
        z *= b.z;
        w *= b.w;
        return *this;
    }
    Vector4& operator*=(S s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    Vector4& operator/=(S s)
    {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }

    friend Vector4 operator+(Vector4 a, const Vector4& b) { return a += b; }
    friend Vector4 operator-(Vector4 a, const Vector4& b) { return a -= b; }
    friend Vector4 operator-(const Vector4& a) { return Vector4(-a.x, -a.y, -a.z, -a.w); }
    friend Vector4 operator*(Vector4 a, const Vector4& b) { return a *= b; }
    friend Vector4 operator*(Vector4 a, S s) { return a *= s; }
    friend Vector4 operator*(S s, Vector4 a) { return a *= s; }
    friend Vector4 operator/(Vector4 a, S s) { return a /= s; }
    friend bool operator==(const Vector4& a, const Vector4& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    friend bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }
    friend S dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    friend S length(const Vector4& v) { return std::sqrt(dot(v, v)); }
};

using vec2 = Vector2<float>;
using vec3 = Vector3<float>;
using vec4 = Vector4<float>;
using dvec2 = Vector2<double>;
using dvec3 = Vector3<double>;
using dvec4 = Vector4<double>;
using ivec2 = Vector2<int>; // texel coordinates and integer shader inputs

// Red, green, blue, alpha bytes.
using ColourBytes = std::array<uint8_t, 4>;
// The colour GL is sent: each byte times 1/255.
inline vec4 colourFromBytes(const ColourBytes& c)
{
    constexpr float BYTE_TO_UNIT = 0.003921569f;
    return vec4(float(c[0]), float(c[1]), float(c[2]), float(c[3])) * BYTE_TO_UNIT;
}

// A packed colour 0xAABBGGRR (red in the low byte) as colourFromBytes sends its bytes.
inline vec4 unpackColor(uint32_t color)
{
    return colourFromBytes({uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16), uint8_t(color >> 24)});
}

struct bvec4 {
    bool x = false, y = false, z = false, w = false;

    constexpr bvec4() = default;
    constexpr bvec4(bool b0, bool b1, bool b2, bool b3) : x(b0), y(b1), z(b2), w(b3) {}
};

// ---- helpers ----------------------------------------------------------------------------------

// Component-wise a != b; NaN counts as different.
inline bvec4 vec4NotEqual(const vec4& a, const vec4& b)
{
    return bvec4(a.x != b.x, a.y != b.y, a.z != b.z, a.w != b.w);
}

inline bool bvec4Any(const bvec4& b) { return b.x || b.y || b.z || b.w; }

// True when any component differs; NaN counts as different.
inline bool vec3NotEqual(const vec3& a, const vec3& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

inline float length2f(const vec2& v) { return length(v); }

inline vec2& vec2SubAssign(vec2& a, const vec2& b) { return a -= b; }

inline vec3 toVec3(const dvec3& v) { return vec3(v); }

inline vec3 vec3Scaled(const vec3& v, float s) { return v * s; }

// v times 1/s, in place; answers the result.
inline vec3 vec3Divided(vec3& v, float s)
{
    v *= 1.0f / s;
    return v;
}

inline vec4 splatFloat4(float s) { return vec4(s, s, s, s); }

// v times 1/|v|, with the squared length summed in S and compared with 1e-20 in double; v unchanged
// when it is not above. For vectors of two and of three components.
template <template <class> class Vector, class S>
Vector<S> normalizedVector(const Vector<S>& v)
{
    const S squared = dot(v, v);
    if (!(double(squared) > 1e-20))
        return v;
    return v * (S(1) / std::sqrt(squared));
}

inline dvec3 normalizedVec3d(const dvec3& v) { return normalizedVector(v); }
inline vec3 normalizedVec3f(const vec3& v) { return normalizedVector(v); }

// A vector perpendicular to v, not normalised; zero only for the zero vector. The component of
// smallest magnitude is dropped, so the result never degenerates.
template <class S>
Vector3<S> perpendicularVector(const Vector3<S>& v)
{
    const S a = std::fabs(v.x), b = std::fabs(v.y), c = std::fabs(v.z);
    if (b > a && c > a)
        return Vector3<S>(0, -v.z, v.y);
    if (b <= a && c > b)
        return Vector3<S>(v.z, 0, -v.x);
    return Vector3<S>(-v.y, v.x, 0);
}

inline dvec3 perpendicularVec3d(const dvec3& v) { return perpendicularVector(v); }
inline vec3 perpendicularVec3f(const vec3& v) { return perpendicularVector(v); }
