#include "OpenGL/ViewActions/DepthToAlpha.h"

#include <algorithm>
#include <cstddef>

namespace tav {

namespace {

// Covered cells closer together in depth than this are one flat surface.
constexpr float FLAT_DEPTH_RANGE = 1e-10f;

} // namespace

void cropDepthToAlpha(float* depths, int& width, int& height)
{
    int firstRow = height, lastRow = -1, firstColumn = width, lastColumn = -1;
    float nearest = 1.0f, farthest = 0.0f;
    for (int y = 0; y < height; ++y) {
        const float* row = depths + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            const float depth = row[x];
            if (!(depth < 1.0f))
                continue;
            firstRow = std::min(firstRow, y);
            lastRow = y;
            firstColumn = std::min(firstColumn, x);
            lastColumn = std::max(lastColumn, x);
            nearest = std::min(nearest, depth);
            farthest = std::max(farthest, depth);
        }
    }
    if (!(farthest - nearest >= FLAT_DEPTH_RANGE))
        return;
    // Row by row the write position never passes the read one: the crop rewrites the grid in
    // place, reading with the old width as the stride.
    const float range = nearest - farthest;
    size_t out = 0;
    for (int y = firstRow; y <= lastRow; ++y) {
        const float* row = depths + size_t(y) * size_t(width);
        for (int x = firstColumn; x <= lastColumn; ++x) {
            const float depth = row[x];
            depths[out++] = depth < 1.0f ? (depth - farthest) / range : 0.0f;
        }
    }
    width = lastColumn - firstColumn + 1;
    height = lastRow - firstRow + 1;
}

} // namespace tav
