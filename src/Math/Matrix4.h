#pragma once

// Matrix4: 16 doubles for projection and 4x4 composition. Unlike the 3x3/3x4 family,
// its own operations read the storage row by row: M * v gives r_i = sum over k of m[4i+k] * v_k,
// and A *= B replaces A by the row-by-row product A*B. A mat34 widens to the rows
// (axis x, 0), (axis y, 0), (axis z, 0), (translation, 1), so widen(a) * widen(b) == widen(a *= b).
// The single-precision copy for the GPU keeps the element order.

#include "Assert.h"
#include "Math/Matrix3.h"

#include <array>

struct Matrix4 {
    double m[16] = {1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};

    double& operator[](int i) { return m[i]; }
    double operator[](int i) const { return m[i]; }

    Matrix4& operator*=(const Matrix4& b)
    {
        Matrix4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                r.m[4 * i + j] = m[4 * i] * b.m[j] + m[4 * i + 1] * b.m[4 + j] + m[4 * i + 2] * b.m[8 + j]
                    + m[4 * i + 3] * b.m[12 + j];
        return *this = r;
    }

    // The 3x3 minor of rows (r+1, r+2, r+3) mod 4 and columns (c+1, c+2, c+3) mod 4, in this cyclic
    // order (which keeps the sign of the ordinary minor): element [3a+b] is m[4*row_a + column_b].
    dmat3 minor3(int row, int column) const
    {
        if (row < 0 || row > 3 || column < 0 || column > 3) {
            TAV_ASSERT(false);
        }
        dmat3 r;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                r.m[3 * a + b] = m[4 * ((row + 1 + a) & 3) + ((column + 1 + b) & 3)];
        return r;
    }

    // Cofactor expansion along column 0.
    double determinant() const
    {
        return m[0] * dmat3Determinant(minor3(0, 0)) - m[4] * dmat3Determinant(minor3(1, 0))
            + m[8] * dmat3Determinant(minor3(2, 0)) - m[12] * dmat3Determinant(minor3(3, 0));
    }

    // Adjugate / determinant, each element divided separately; the identity when the determinant
    // is exactly 0.
    Matrix4 inverse() const
    {
        const double det = determinant();
        if (det == 0.0)
            return Matrix4();
        Matrix4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const double cofactor = dmat3Determinant(minor3(j, i));
                r.m[4 * i + j] = (((i + j) & 1) ? -cofactor : cofactor) / det;
            }
        return r;
    }
};

inline Matrix4 operator*(Matrix4 a, const Matrix4& b) { return a *= b; }

inline bool operator==(const Matrix4& a, const Matrix4& b) { return matrixDetail::allEqual(a.m, b.m); }
inline bool operator!=(const Matrix4& a, const Matrix4& b) { return !(a == b); }

// r_i = sum over k of m[4i+k] * v_k.
inline dvec4 Matrix4TransformVec4(const Matrix4& M, const dvec4& v)
{
    const double* m = M.m;
    return dvec4(m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3] * v.w, m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7] * v.w,
                 m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11] * v.w,
                 m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15] * v.w);
}
inline dvec4 operator*(const Matrix4& M, const dvec4& v) { return Matrix4TransformVec4(M, v); }

// The row vector v times M, r_i = sum over k of v_k * m[4k+i]: how the camera matrices, uploaded
// as they are stored, map a point.
inline dvec4 rowVectorTimesMatrix4(const dvec4& v, const Matrix4& M)
{
    const double* m = M.m;
    return dvec4(v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12], v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13],
                 v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14],
                 v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15]);
}

// The point p (with w = 1) mapped as rowVectorTimesMatrix4 maps it, divided by the resulting w.
inline dvec3 projectPoint(const Matrix4& M, const dvec3& p)
{
    const dvec4 r = rowVectorTimesMatrix4(dvec4(p, 1.0), M);
    return dvec3(r.x / r.w, r.y / r.w, r.z / r.w);
}

inline Matrix4& Matrix4MulAssign(Matrix4& A, const Matrix4& B) { return A *= B; }

// The rows (m0, m1, m2, 0), (m3, m4, m5, 0), (m6, m7, m8, 0), (t0, t1, t2, 1).
inline Matrix4 widenToMatrix4(const mat34& T)
{
    const double* t = T.m;
    return Matrix4{{t[0], t[1], t[2], 0.0, t[3], t[4], t[5], 0.0, t[6], t[7], t[8], 0.0, t[9], t[10], t[11], 1.0}};
}

// T widened, times M.
inline Matrix4 transformTimesMatrix4(const mat34& T, const Matrix4& M) { return widenToMatrix4(T) *= M; }

// 16 floats, element by element, same order.
inline std::array<float, 16> toFloatMatrix4(const Matrix4& M)
{
    std::array<float, 16> r;
    for (int i = 0; i < 16; ++i)
        r[i] = float(M.m[i]);
    return r;
}

// A 4x4 float matrix for the GPU, in Matrix4's element order.
using Matrix4f = std::array<float, 16>;

// The doubles of a GPU matrix, same order.
inline Matrix4 toDoubleMatrix4(const Matrix4f& M)
{
    Matrix4 r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = double(M[size_t(i)]);
    return r;
}

// The affine A (its 3x3 part, then its translation) widened like widenToMatrix4, times M: A acts
// first. Group i of the result is the sum over k of the widened A's element (i, k) times group k of
// M, so its last group is A's translation mapped by M.
inline Matrix4f multiplyAffineMat4(const mat34f& A, const Matrix4f& M)
{
    Matrix4f r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const float* a = A.m + 3 * i;
            r[size_t(4 * i + j)] = a[0] * M[size_t(j)] + a[1] * M[size_t(4 + j)] + a[2] * M[size_t(8 + j)]
                + (i == 3 ? M[size_t(12 + j)] : 0.0f);
        }
    return r;
}
