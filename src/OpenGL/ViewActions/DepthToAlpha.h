#pragma once

// A captured depth rectangle turned into a stamp alpha: cropped to what covers it and normalised
// so that the nearest covered point is 1 and the farthest covered point, like the background, 0.

namespace tav {

// The grid holds width x height depths row by row, 1 for the background (no cover). Rewrites it
// in place, from its start, as the rectangle of the covered cells (rows and columns from the
// first to the last covered one) with each cell's (depth - farthest) / (nearest - farthest), 0 for
// the background, and makes width and height the rectangle's. A grid without cover, or whose
// covered cells all lie at one depth, is left as it is.
void cropDepthToAlpha(float* depths, int& width, int& height);

} // namespace tav
