#pragma once

// The 3x3 and 3x4 matrix family: dmat3, mat34 (double, scene transforms) and mat3, mat34f (float,
// for the GPU; mat34f is the shaders' mat4x3).
//
// Convention: storage group k (elements 3k, 3k+1, 3k+2) is the image of axis k. A point p
// transforms as p'_i = sum over k of p_k * m[3k+i] (plus t_i for a 3x4 matrix and a point). Read by
// a graphics API as a column-major matrix, the storage is the matrix that multiplies a column
// vector. The in-place product a *= b computes a[3j+i] = sum over k of a[3j+k] * b[3k+i]: the
// result applies a first, then b. For a 3x4 matrix the translation becomes t_a transformed by b
// plus t_b; a 3x4 matrix times a 3x3 one maps the translation by the 3x3 one and adds nothing.
//
// Default construction gives the identity. The types are aggregates of plain arrays and can be
// written as e.g. dmat3{{1, 0, 0, 0, 1, 0, 0, 0, 1}}. Inverses do not test for a zero determinant:
// callers pass invertible transforms.

#include "Math/Vector.h"

#include <cmath>

namespace matrixDetail {

// r[3j+i] = sum over k of a[3j+k] * b[3k+i], for the groups j of a.
template <class S, int Groups>
void multiplyGroups(S (&a)[3 * Groups], const S* b)
{
    S r[3 * Groups];
    for (int j = 0; j < Groups; ++j)
        for (int i = 0; i < 3; ++i)
            r[3 * j + i] = a[3 * j] * b[i] + a[3 * j + 1] * b[3 + i] + a[3 * j + 2] * b[6 + i];
    for (int i = 0; i < 3 * Groups; ++i)
        a[i] = r[i];
}

// v'_i = sum over k of v_k * m[3k+i].
template <class S>
Vector3<S> transformByGroups(const S* m, const Vector3<S>& v)
{
    return Vector3<S>(v.x * m[0] + v.y * m[3] + v.z * m[6], v.x * m[1] + v.y * m[4] + v.z * m[7],
                      v.x * m[2] + v.y * m[5] + v.z * m[8]);
}

// Group k as a vector, and its replacement.
template <class S>
Vector3<S> group(const S* m, int k)
{
    return Vector3<S>(m[3 * k], m[3 * k + 1], m[3 * k + 2]);
}

template <class S>
void setGroup(S* m, int k, const Vector3<S>& v)
{
    m[3 * k] = v.x;
    m[3 * k + 1] = v.y;
    m[3 * k + 2] = v.z;
}

// Every element compared with ==, so a NaN element makes the matrices unequal.
template <class S, int Count>
bool allEqual(const S (&a)[Count], const S (&b)[Count])
{
    for (int i = 0; i < Count; ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

} // namespace matrixDetail

template <class S>
struct Matrix3x3 {
    S m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    S& operator[](int i) { return m[i]; }
    S operator[](int i) const { return m[i]; }

    // Group k, the image of axis k.
    Vector3<S> axis(int k) const { return matrixDetail::group(m, k); }
    void setAxis(int k, const Vector3<S>& v) { matrixDetail::setGroup(m, k, v); }

    // This, then b.
    Matrix3x3& operator*=(const Matrix3x3& b)
    {
        matrixDetail::multiplyGroups<S, 3>(m, b.m);
        return *this;
    }

    friend bool operator==(const Matrix3x3& a, const Matrix3x3& b) { return matrixDetail::allEqual(a.m, b.m); }
    friend bool operator!=(const Matrix3x3& a, const Matrix3x3& b) { return !(a == b); }
};

template <class S>
struct Matrix3x4 {
    // m[0..8] the 3x3 part, m[9..11] the translation.
    S m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

    S& operator[](int i) { return m[i]; }
    S operator[](int i) const { return m[i]; }

    Vector3<S> axis(int k) const { return matrixDetail::group(m, k); }
    void setAxis(int k, const Vector3<S>& v) { matrixDetail::setGroup(m, k, v); }
    Vector3<S> translation() const { return axis(3); }
    void setTranslation(const Vector3<S>& t) { setAxis(3, t); }

    Matrix3x3<S> linear() const
    {
        Matrix3x3<S> r;
        for (int i = 0; i < 9; ++i)
            r.m[i] = m[i];
        return r;
    }
    void setLinear(const Matrix3x3<S>& r)
    {
        for (int i = 0; i < 9; ++i)
            m[i] = r.m[i];
    }

    // This, then b.
    Matrix3x4& operator*=(const Matrix3x4& b)
    {
        matrixDetail::multiplyGroups<S, 4>(m, b.m);
        for (int i = 0; i < 3; ++i)
            m[9 + i] += b.m[9 + i];
        return *this;
    }

    // This, then the 3x3 map b; the translation is mapped by b, nothing is added.
    Matrix3x4& operator*=(const Matrix3x3<S>& b)
    {
        matrixDetail::multiplyGroups<S, 4>(m, b.m);
        return *this;
    }

    // All twelve elements compared; a NaN element makes them unequal.
    friend bool operator==(const Matrix3x4& a, const Matrix3x4& b) { return matrixDetail::allEqual(a.m, b.m); }
    friend bool operator!=(const Matrix3x4& a, const Matrix3x4& b) { return !(a == b); }
};

using dmat3 = Matrix3x3<double>;
using mat3 = Matrix3x3<float>;
using mat34 = Matrix3x4<double>;
using mat34f = Matrix3x4<float>;

static_assert(sizeof(dmat3) == 72 && sizeof(mat34) == 96 && sizeof(mat3) == 36 && sizeof(mat34f) == 48,
              "matrices are plain arrays");

// ---- transforms -------------------------------------------------------------------------------

// v transformed by a 3x3 matrix.
template <class S>
Vector3<S> transformVector(const Matrix3x3<S>& M, const Vector3<S>& v)
{
    return matrixDetail::transformByGroups(M.m, v);
}

// A direction transformed by the 3x3 part of T (no translation).
template <class S>
Vector3<S> transformDirection(const Matrix3x4<S>& T, const Vector3<S>& v)
{
    return matrixDetail::transformByGroups(T.m, v);
}

// A point transformed by T including the translation.
template <class S>
Vector3<S> transformPoint(const Matrix3x4<S>& T, const Vector3<S>& p)
{
    return matrixDetail::transformByGroups(T.m, p) + T.translation();
}

inline dvec3 dmat3Transform(const dvec3& v, const dmat3& M) { return transformVector(M, v); }
inline dvec3 mat34TransformPoint(const mat34& T, const dvec3& p) { return transformPoint(T, p); }

// ---- conversions ------------------------------------------------------------------------------

// The same elements in another precision, each rounded.
template <class To, class From>
To convertMatrix(const From& a)
{
    To r;
    static_assert(sizeof(r.m) / sizeof(r.m[0]) == sizeof(a.m) / sizeof(a.m[0]), "same shape");
    for (unsigned i = 0; i < sizeof(r.m) / sizeof(r.m[0]); ++i)
        r.m[i] = decltype(+r.m[0])(a.m[i]);
    return r;
}

inline mat3 toMat3(const dmat3& a) { return convertMatrix<mat3>(a); }
inline mat34f toMat34f(const mat34& a) { return convertMatrix<mat34f>(a); }

// The 3x3 map r, then the translation t; in double (mat34) or float (mat34f).
template <class S>
Matrix3x4<S> toMat34(const Matrix3x3<S>& r, const Vector3<S>& t = Vector3<S>())
{
    Matrix3x4<S> a;
    a.setLinear(r);
    a.setTranslation(t);
    return a;
}

// ---- products ---------------------------------------------------------------------------------

inline bool mat34Equal(const mat34& a, const mat34& b) { return a == b; }

inline dmat3 diagonalMatrix3d(double s) { return dmat3{{s, 0, 0, 0, s, 0, 0, 0, s}}; }
// The scale by d.x, d.y and d.z along the three axes.
inline dmat3 diagonalMatrix3d(const dvec3& d) { return dmat3{{d.x, 0, 0, 0, d.y, 0, 0, 0, d.z}}; }
// Uniform scale, then the translation.
inline mat34 diagonalTransform(double scale, const dvec3& translation)
{
    mat34 m;
    m.m[0] = m.m[4] = m.m[8] = scale;
    m.setTranslation(translation);
    return m;
}

// The translation by t alone.
inline mat34 translationTransform(const dvec3& t) { return diagonalTransform(1.0, t); }

// Axis k of the matrix (elements 3k to 3k + 2).
inline dvec3 dmat3Axis(const dmat3& m, int k) { return m.axis(k); }

inline dmat3& dmat3MulAssign(dmat3& a, const dmat3& b) { return a *= b; }
inline dmat3 dmat3Multiply(dmat3 a, const dmat3& b) { return a *= b; }
inline mat34& mat34MulAssign(mat34& a, const mat34& b) { return a *= b; }
inline mat34& mat34MulAssignDmat3(mat34& a, const dmat3& M) { return a *= M; }
// a then b.
inline mat34 composeTransforms(mat34 a, const mat34& b) { return a *= b; }
// T then the 3x3 map M (the translation is mapped by M too).
inline mat34 transformTimesMatrix3(mat34 T, const dmat3& M) { return T *= M; }
inline mat3& multiplyMatrix3f(mat3& a, const mat3& b) { return a *= b; }

// Every element of m times k.
inline dmat3 scaledMatrix(dmat3 m, double k)
{
    for (double& e : m.m)
        e *= k;
    return m;
}

template <class S>
Matrix3x3<S> matrix3Transpose(const Matrix3x3<S>& a)
{
    return Matrix3x3<S>{{a.m[0], a.m[3], a.m[6], a.m[1], a.m[4], a.m[7], a.m[2], a.m[5], a.m[8]}};
}
inline dmat3 dmat3Transpose(const dmat3& a) { return matrix3Transpose(a); }
inline mat3 mat3Transpose(const mat3& a) { return matrix3Transpose(a); }

// ---- determinants and inverses ----------------------------------------------------------------

inline double dmat3Determinant(const dmat3& a)
{
    const double* m = a.m;
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// A finite, non-zero determinant: the inverses below are defined.
inline bool isInvertible(const dmat3& a)
{
    const double det = dmat3Determinant(a);
    return det != 0.0 && std::isfinite(det);
}

// The adjugate (transposed cofactors) in the matrix's own precision.
template <class S>
Matrix3x3<S> adjugate(const Matrix3x3<S>& a)
{
    const S* m = a.m;
    return Matrix3x3<S>{{m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
                         m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
                         m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]}};
}

// The adjugate with each element divided by the determinant.
inline dmat3 dmat3Inverse(const dmat3& a)
{
    const double det = dmat3Determinant(a);
    dmat3 r = adjugate(a);
    for (double& e : r.m)
        e /= det;
    return r;
}

// The float adjugate times 1/det, with det and 1/det in double and each product rounded to float.
inline mat3 mat3Inverse(const mat3& a)
{
    const double inverse = 1.0 / dmat3Determinant(convertMatrix<dmat3>(a));
    mat3 r = adjugate(a);
    for (float& e : r.m)
        e = float(e * inverse);
    return r;
}

// R' = the inverse of the 3x3 part, t' = -(t transformed by R'): a general affine inverse.
template <class S>
Matrix3x4<S> affineInverse(const Matrix3x4<S>& T, Matrix3x3<S> (*inverse3)(const Matrix3x3<S>&))
{
    Matrix3x4<S> result;
    const Matrix3x3<S> r = inverse3(T.linear());
    result.setLinear(r);
    result.setTranslation(-transformVector(r, T.translation()));
    return result;
}

inline mat34 mat34Inverse(const mat34& T) { return affineInverse(T, dmat3Inverse); }
// The inverse of a transform that may have collapsed (an object scaled flat): the identity then.
inline mat34 mat34InverseOrIdentity(const mat34& T) { return isInvertible(T.linear()) ? mat34Inverse(T) : mat34(); }

// The map p -> (p - offset) / scale: the 3x3 part the identity over scale, the translation
// -offset / scale.
inline mat34 inverseScaleTranslateMatrix(const dvec3& offset, double scale)
{
    return toMat34(diagonalMatrix3d(1.0 / scale), -offset / scale);
}
inline mat34f inverseTransformF(const mat34f& T) { return affineInverse(T, mat3Inverse); }

// Cube root of the absolute determinant, as pow(|det|, 1/3).
inline double matrixUniformScale(const dmat3& M) { return std::pow(std::fabs(dmat3Determinant(M)), 1.0 / 3.0); }
