#pragma once

// The depth range of a frame: the nearest depth and the farthest depth that is not background,
// reduced on the GPU by a chain of half-size levels until at most 64 texels are left to read back.

#include <deque>
#include <utility>

namespace tav {

class FBOTexture;
class Texture;

// The levels for a depth image of width x height: each half the size of the one before (rounded
// up), RG32F, down to the first of at most 64 texels; never empty. The caller owns them.
std::deque<FBOTexture*> buildMinMaxChain(int width, int height);

// (nearest depth, farthest depth below 0.99999) of the first channel of `source`, through `chain`
// (of buildMinMaxChain for the source's size). Without any non-background depth the farthest is 0.
// Leaves framebuffer 0 bound and the viewport at the last level's size.
std::pair<float, float> depthMinMax(Texture* source, const std::deque<FBOTexture*>& chain);

} // namespace tav
