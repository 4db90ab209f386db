#pragma once

#include <QImage>

// A size x size blue-noise threshold map (grey levels spread evenly, no low frequencies), tiling
// seamlessly: the void-and-cluster ranking with a Gaussian energy on the torus.
QImage computeBlueNoise(int size);
