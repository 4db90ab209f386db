#pragma once

#include <QImage>

// The lookup table of image-based lighting: for the cosine between normal and view (x, left to
// right) and the roughness (y, bottom row 0 to top row 1), the scale (red) and bias (green) that
// the split-sum approximation applies to the reflectance at normal incidence. Integrated
// numerically with importance-sampled GGX and the Smith shadowing term.
QImage computeBrdfTable(int size, int samples);
