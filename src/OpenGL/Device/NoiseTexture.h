#pragma once

#include "OpenGL/Device/Texture2D.h"

namespace tav {

// A width x height RGBA32F texture of random values in [-1, 1), uploaded at its first enable. The
// caller owns it.
Texture2D* makeNoiseTexture(int width, int height);

// The program-wide 512 x 512 noise texture, made before main runs and kept for the whole run: the
// shader layers bind it as "iNoise", the noise filter reads it.
extern Texture2D* gNoiseTexture;

} // namespace tav
