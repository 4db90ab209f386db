#pragma once

#include <vector>

// A procedural sky as an equirectangular map of linear RGB floats, width x width / 2, top row
// first: a blue gradient to a hazy horizon, a sun with its glow, and a darker ground below.
std::vector<float> paintSkyEnvironment(int width);
