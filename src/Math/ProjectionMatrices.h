#pragma once

// The perspective frustum and the orthographic box of the camera set-up, in the storage order of
// Matrix4 as it is uploaded (a point is the row vector times the matrix, so element 4k + i maps
// coordinate k to coordinate i). a and b bound the image horizontally, c and d vertically, e and f
// are the depth bounds. Every element the formulas do not name is exactly 0.

#include "Math/Matrix4.h"

// Elements 0 = -2e/(b - a), 5 = -2e/(d - c), 8 = (a + b)/(a - b), 9 = (c + d)/(c - d),
// 10 = (e + f)/(e - f), 11 = -1, 14 = 2ef/(f - e). The camera passes its near and far distances
// negated as e and f, so that points in front of it, at negative z, get a positive w.
void perspectiveMatrix(Matrix4& out, double a, double b, double c, double d, double e, double f);

// Elements 0 = 2/(b - a), 5 = 2/(d - c), 10 = 2/(f - e), 12 = (a + b)/(a - b), 13 = (c + d)/(c - d),
// 14 = (e + f)/(e - f), 15 = 1.
void orthographicMatrix(Matrix4& out, double a, double b, double c, double d, double e, double f);
