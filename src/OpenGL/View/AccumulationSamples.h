#pragma once

// What varies between the accumulated frames of an idle view: the random sub-pixel offset of the
// projection, the random point of the light's sphere, and the deterministic lens samples of depth
// of field (five blades cycled by frame, Halton points advancing every five frames). The random
// draws seed a new generator from the platform's random device at every call, so no two frames
// share a sequence.

#include "Math/Vector.h"

namespace tav {

// The Halton value of n in the base: the sum of digit * base^-(k+1) over the digits of n, least
// significant first; 0 for n <= 0.
float radicalInverse(int n, int base);

// A uniform point of the disc of radius 0.6, in pixels.
dvec2 randomJitterOffset();
// A uniform point of the ball of the radius about the origin.
dvec3 randomPointInBall(double radius);

// One lens sample of a five-bladed aperture: blade b = frame mod 5 and Halton index
// n = frame / 5 + 127 (the frame counter truncated), and the point lo * v_b + w * v_(b+1) of the
// blade's triangle, where v_k is the pentagon corner at angle 2 pi k / 5 + pi / 2 (its y negated in
// orthographic views), lo the smaller and 1 - w the larger of the base-2 and base-3 values of n.
struct ApertureSample {
    int blade = 0;
    int index = 0;
    dvec2 point;
};
ApertureSample apertureSample(double frameCounter, bool orthographic);

} // namespace tav
