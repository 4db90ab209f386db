/*
 * Clears the matrix, then fills in the projection terms; the two bounds of each pair must differ,
 * since their difference is a divisor.
 */
#include "Math/ProjectionMatrices.h"

void perspectiveMatrix(Matrix4& out, double a, double b, double c, double d, double e, double f)
{
    out = Matrix4{{}};
    out[0] = -2.0 * e / (b - a);
    out[5] = -2.0 * e / (d - c);
    out[8] = (a + b) / (a - b);
    out[9] = (c + d) / (c - d);
    out[10] = (e + f) / (e - f);
    out[11] = -1.0;
    // With element 10 this takes z = e to -1 and z = f to 1 after division by w.
    out[14] = 2.0 * e * f / (f - e);
}

void orthographicMatrix(Matrix4& out, double a, double b, double c, double d, double e, double f)
{
    out = Matrix4{{}};
    out[0] = 2.0 / (b - a);
    out[5] = 2.0 / (d - c);
    out[10] = 2.0 / (f - e);
    out[12] = (a + b) / (a - b);
    out[13] = (c + d) / (c - d);
    out[14] = (e + f) / (e - f);
    out[15] = 1.0;
}
