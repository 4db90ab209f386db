#pragma once

#include <QImage>

// The id palette: `count` colours in one row, hues a golden angle apart with alternating lightness,
// so that neighbouring ids always differ clearly.
QImage paintLightHues(int count);
// The visible spectrum from violet (left) to red (right), width x height.
QImage paintSpectrum(int width, int height);
