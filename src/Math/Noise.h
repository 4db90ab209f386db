#pragma once

// Classic 2-D Perlin gradient noise with a quintic fade, single precision. The
// permutation tables are filled once, on the first call, safely against concurrent first calls.
// Zero at every integer lattice point.
float gradientNoise2D(float x, float y);
