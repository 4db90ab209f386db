#pragma once

// Matrices of the head-mounted display runtime: row-major float 4x4 (the translation in the
// fourth column) into the program's double matrices.

#include "Math/Matrix3.h"
#include "Math/Matrix4.h"

// The double 4x4 whose element [4i + j] is M[j][i].
inline Matrix4 ovrMatrixToMatrix4(const float (&M)[4][4])
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[4 * i + j] = M[j][i];
    return r;
}

// The transform whose axis k is column k of M's 3x3 part and whose translation is M's fourth column.
inline mat34 ovrMatrixToMat34(const float (&M)[4][4])
{
    const Matrix4 wide = ovrMatrixToMatrix4(M);
    mat34 r;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i)
            r.m[3 * k + i] = wide.m[4 * k + i];
    return r;
}
